// The game's sounds, heard where they leave the engine: a headless self-played run with a
// recording audio backend under the world, so every clip the sound service starts is seen
// in order — the music, each volley, a slash and a hit per kill, the stings — and the
// sound switch silences it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/LogCapture.h"
#include "engine/core/WorkerPool.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "services/SystemService.h"

namespace {

// The virtual backend, remembering every start of a voice with its clip, gain and pitch.
class RecordingBackend : public Engine::VirtualAudioBackend {
public:
    struct Started {
        std::string clip;
        float gain;
        float pitch;
        long long frame;
    };

    void SetClip(Voice voice, std::shared_ptr<const Engine::AudioClip> clip) override {
        clips_[voice] = clip ? clip->Name() : "";
        VirtualAudioBackend::SetClip(voice, std::move(clip));
    }
    void SetPitch(Voice voice, float pitch) override {
        pitches_[voice] = pitch;
        VirtualAudioBackend::SetPitch(voice, pitch);
    }
    void Play(Voice voice) override {
        plays.push_back(
            {clips_[voice], Gain(voice), pitches_.count(voice) ? pitches_[voice] : 1.f, frame});
        VirtualAudioBackend::Play(voice);
    }
    void Update(float step) override {
        ++frame;
        VirtualAudioBackend::Update(step);
    }

    // Whether any voice holding a clip whose name starts with `prefix` plays audibly.
    bool AnyHeard(const std::string& prefix) const {
        for (const auto& [voice, clip] : clips_)
            if (clip.rfind(prefix, 0) == 0 && IsPlaying(voice) && Gain(voice) > 0) return true;
        return false;
    }

    std::vector<Started> plays;
    long long frame = 0;

private:
    std::map<Voice, std::string> clips_;
    std::map<Voice, float> pitches_;
};

// What the switch saw; outlives the run's world.
struct SwitchLog {
    long long switchedAt = -1;
    bool musicHeardAfter = false;
    std::size_t playsAtSwitch = 0;
};

// Turns the player's sound switch off in the first frame the level's music plays.
class SwitchSoundOffOnceMusicPlays : public Engine::Component {
public:
    std::shared_ptr<RecordingBackend> backend;
    std::shared_ptr<SwitchLog> log;

    void Update() override {
        if (log->switchedAt >= 0) {
            if (backend->frame > log->switchedAt + 2)
                log->musicHeardAfter |= backend->AnyHeard("bgm");
            return;
        }
        auto* service = gameObject().world().FindObjectOfType<Vortil::HyperCasual::SystemService>();
        if (!service || !service->Record() || !backend->AnyHeard("bgm_main")) return;
        service->SetEnableSound(false);
        log->switchedAt = backend->frame;
        log->playsAtSwitch = backend->plays.size();
    }
};

// Clips load on worker threads while the run goes on by its virtual clock, so what is
// heard would hang on how busy the machine is (a level over before its music has loaded).
// First in every frame, this waits for the loads begun so far; their completions then run
// in the same frame's input phase.
class LoadsDoneEachFrame : public Engine::WorldSystem {
public:
    static constexpr Engine::SystemPlace place = Engine::SystemPlace::Input;
    void PollInput() override { Engine::WorkerPool::WaitIdle(); }
};

void HearDeterministically(Engine::World& world, std::shared_ptr<RecordingBackend> backend) {
    world.System<Engine::AudioSystem>().UseBackend(std::move(backend));
    world.AddSystem(std::make_unique<LoadsDoneEachFrame>());
}

std::shared_ptr<RecordingBackend> UnderTheWorld(App::GameHost& host) {
    auto backend = std::make_shared<RecordingBackend>();
    host.SetWorldReady([backend](Engine::World& world) { HearDeterministically(world, backend); });
    return backend;
}

std::vector<std::string> Names(const std::vector<RecordingBackend::Started>& plays) {
    std::vector<std::string> out;
    for (const auto& p : plays) out.push_back(p.clip);
    return out;
}

TEST(GameSound, ASelfPlayedLevelPlaysItsMusicVolleysKillsAndStingsInOrder) {
    Engine::LogCapture quiet;
    AppTesting::TempFolder folder;
    // The tutorial (one enemy that never fires), then Level01 (two that do).
    App::GameHost host(AppTesting::HeadlessAutoplay(folder / "data", 2));
    auto backend = UnderTheWorld(host);
    ASSERT_EQ(host.Run(), 0) << host.failure();
    ASSERT_EQ(host.report().levels.size(), 2u);
    ASSERT_TRUE(host.report().levels[0].cleared && host.report().levels[1].cleared);

    const std::vector<std::string> names = Names(backend->plays);
    const auto at = [&](const std::string& clip, std::size_t from) {
        return static_cast<std::size_t>(
            std::find(names.begin() + static_cast<long>(from), names.end(), clip) - names.begin());
    };
    // Tutorial: the level's music, then the kill (slash, then hit: the game loads its clips
    // as a level starts, so a first play does not wait for its load), the win sting under
    // the screen music; no volley from an enemy that never fires.
    const std::size_t music = at("bgm_main", 0);
    const std::size_t slash = at("slash", music);
    const std::size_t hit = at("hit", slash);
    ASSERT_LT(hit, names.size()) << testing::PrintToString(names);
    const std::size_t win = at("win", hit);
    ASSERT_LT(win, names.size()) << testing::PrintToString(names);
    EXPECT_LT(at("bgm_screen", hit), at("bgm_main", win)) << "the screen music comes with the win";
    EXPECT_GT(at("shot", 0), win) << "the tutorial's enemy fired";

    // Level01: its music again, a volley before the first kill, a slash and a hit per kill
    // (two enemies), then the win.
    const std::size_t music2 = at("bgm_main", win);
    const std::size_t shot = at("shot", music2);
    const std::size_t slash1 = at("slash", shot);
    const std::size_t hit1 = at("hit", slash1);
    const std::size_t slash2 = at("slash", hit1);
    const std::size_t hit2 = at("hit", slash2);
    const std::size_t win2 = at("win", hit2);
    ASSERT_LT(win2, names.size()) << testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin() + static_cast<long>(music2), names.end(), "hit"), 2);

    // The last kill is stronger: louder and deeper than the one before.
    const auto& first = backend->plays[hit1];
    const auto& last = backend->plays[hit2];
    EXPECT_GT(last.gain, first.gain);
    EXPECT_LT(last.pitch, first.pitch);
    // Music plays under the effects.
    EXPECT_LT(backend->plays[music2].gain, backend->plays[shot].gain);
}

TEST(GameSound, WithTheSoundSwitchedOffNothingPlaysAndTheMusicStops) {
    Engine::LogCapture quiet;
    AppTesting::TempFolder folder;
    App::GameHost host(AppTesting::HeadlessAutoplay(folder / "data", 2));
    auto backend = std::make_shared<RecordingBackend>();
    auto switcher = std::make_shared<SwitchLog>();
    host.SetWorldReady([&](Engine::World& world) {
        HearDeterministically(world, backend);
        auto& c =
            world.CreateGameObject("SoundSwitch").AddComponent<SwitchSoundOffOnceMusicPlays>();
        c.backend = backend;
        c.log = switcher;
    });
    ASSERT_EQ(host.Run(), 0) << host.failure();

    // Switched off in the tutorial; its kill, its win and all of Level01 made no sound:
    // no effect started, and music asked for meanwhile started silent (so that the switch
    // can bring it back where it is).
    ASSERT_EQ(host.report().levels.size(), 2u);
    ASSERT_GE(switcher->switchedAt, 0) << "the music never played";
    for (std::size_t i = switcher->playsAtSwitch; i < backend->plays.size(); ++i) {
        const auto& p = backend->plays[i];
        EXPECT_EQ(p.clip.rfind("bgm", 0), 0u) << p.clip << " played with the sound off";
        EXPECT_EQ(p.gain, 0.0f) << p.clip << " was heard with the sound off";
    }
    EXPECT_FALSE(switcher->musicHeardAfter) << "the music went on after the switch";
}

}  // namespace
