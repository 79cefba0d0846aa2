/*
 * Exercises an audio source from outside: each fixture test creates a "speaker" object, gives its
 * source a clip of constant samples, steps the world frame by frame and reads back the play state,
 * position and voice count. Sound therefore advances only when frames are stepped. Fixture tests
 * that look at the backend expect the virtual one, while the loopback test builds its own world
 * after changing a process-wide default and checks actual mixed samples. The last test builds
 * sources from JSON templates.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Exception.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using Engine::AudioClip;
using Engine::AudioSource;
using Engine::AudioSystem;

namespace {

// The sample count is the duration times 22050, cut to a whole number, so Clip(0.5f) holds 11025
// samples. The constant 0.3 gives the mix a peak that can be checked.
std::shared_ptr<const AudioClip> Clip(float seconds) {
    return std::make_shared<AudioClip>(
        "tone", std::vector<float>(static_cast<std::size_t>(seconds * 22050), 0.3f), 1, 22050);
}

class AudioSourceTest : public Testing::WorldFixture {
protected:
    // Each call creates a new object, so a test can ask for a second source after destroying the
    // first. The name "speaker" matters: the disabled-source warning is expected to contain it.
    AudioSource& Source(std::shared_ptr<const AudioClip> clip) {
        auto& source = Create("speaker").AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        return source;
    }
    AudioSystem& audio() { return world().System<AudioSystem>(); }
};

}  // namespace

TEST_F(AudioSourceTest, PlaysOnRealFrameTimeAndReportsNotPlayingAfterTheClipsEnd) {
    auto& source = Source(Clip(0.5f));
    Engine::Time::SetTimeScale(0);  // slow motion and pauses do not hold sounds
    source.Play();
    Frames(FramesFor(0.25));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 1e-3f);
    // The extra frame carries playback past the 0.5 s end, so the check does not hang on rounding
    // at the exact boundary. A finished source reports position 0, not the clip's length.
    Frames(FramesFor(0.25) + 1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, SettingsMadeBeforeTheFirstPlayReachTheVoice) {
    auto& source = Source(Clip(0.5f));
    source.SetPitch(2.0f);
    source.SetLoop(true);
    source.SetVolume(0.25f);
    source.Play();
    Frames(FramesFor(0.75));  // 1.5 s of clip at double speed: three loops
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.0f, 1e-3f);
    // The cast is to a reference, so a different kind of backend throws std::bad_cast here and
    // fails the test.
    auto& backend = dynamic_cast<Engine::VirtualAudioBackend&>(audio().backend());
    EXPECT_EQ(backend.VoiceCount(), 1u);
    EXPECT_FLOAT_EQ(backend.Gain(1), 0.25f);
}

TEST_F(AudioSourceTest, PauseHoldsUnPauseContinuesAndANewClipStops) {
    auto& source = Source(Clip(1.0f));
    source.Play();
    Frames(6);
    source.Pause();
    // These six frames must leave the position at 0.1 s, which is the six frames played before the
    // pause at 1/60 s each. After UnPause six more bring it to 0.2 s.
    Frames(6);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.1f, 1e-3f);
    source.UnPause();
    Frames(6);
    EXPECT_NEAR(source.time(), 0.2f, 1e-3f);
    // The new clip has the same length as the old one, so it is the assignment itself that stops
    // playback.
    source.SetClip(Clip(1.0f));
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceRefusesToPlayAndDisablingStopsIt) {
    auto& source = Source(Clip(1.0f));
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(
        log().Contains(Engine::LogType::Warning, "Can't play a disabled audio source: speaker"));

    source.SetEnabled(true);
    source.Play();
    // Deactivating the object must stop the sound just as disabling the component does.
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, RefusesPitchAndVolumeThatAreNoSpeedOrGain) {
    auto& source = Source(Clip(1.0f));
    for (float pitch : {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(source.SetPitch(pitch), Engine::Exception) << pitch;
    // NaN is refused because it has no place in a range, whereas finite volumes outside 0 to 1 are
    // clamped: 3 becomes 1 and -1 becomes 0. A refused pitch leaves the earlier value of 1 in
    // place.
    EXPECT_THROW(source.SetVolume(std::numeric_limits<float>::quiet_NaN()), Engine::Exception);
    EXPECT_EQ(source.pitch(), 1.0f);
    source.SetVolume(3.0f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.SetVolume(-1.0f);
    EXPECT_EQ(source.volume(), 0.0f);
}

TEST_F(AudioSourceTest, DestroyingTheObjectFreesItsVoiceAndOnlyThenMayTheBackendChange) {
    auto& source = Source(Clip(1.0f));
    source.Play();
    EXPECT_EQ(audio().voiceCount(), 1);
    EXPECT_THROW(audio().UseBackend(std::make_shared<Engine::VirtualAudioBackend>()),
                 Engine::Exception);
    // The source reference dangles from here on, so the test makes a new source for the
    // replacement backend.
    world().DestroyImmediate(source.gameObject());
    EXPECT_EQ(audio().voiceCount(), 0);
    auto replacement = std::make_shared<Engine::VirtualAudioBackend>();
    audio().UseBackend(replacement);
    Source(Clip(1.0f)).Play();
    EXPECT_EQ(replacement->VoiceCount(), 1u);
}

TEST(AudioOutputTest, AWorldMadeAfterChoosingLoopbackOutputMixesItsSources) {
    // The default output is shared by the whole process and read when a world is made, so it must
    // be set before the World below. It is put back to Virtual at the end for the tests that
    // follow.
    Engine::AudioSystem::SetDefaultOutput(Engine::AudioOutput::Loopback);
    {
        Engine::World world;
        auto& audio = world.System<AudioSystem>();
        EXPECT_EQ(audio.output(), Engine::AudioOutput::Loopback);
        auto& source = world.CreateGameObject("speaker").AddComponent<AudioSource>();
        source.SetClip(Clip(0.2f));
        source.Play();
        world.StepFrames(3);
        auto& mixer = dynamic_cast<Engine::OpenALAudioBackend&>(audio.backend());
        EXPECT_EQ(mixer.MixedFrames(), 3 * 735);  // 1/60 s at 44.1 kHz per frame
        EXPECT_GT(mixer.MixPeak(), 0.1f);
        // Together with the first three this makes 15 frames, or 0.25 s, which is past the end of
        // the 0.2 s clip.
        world.StepFrames(12);
        EXPECT_FALSE(source.isPlaying());
    }
    Engine::AudioSystem::SetDefaultOutput(Engine::AudioOutput::Virtual);
}

TEST_F(AudioSourceTest, ATemplateGivesASourceItsClipAndSettings) {
    Engine::RegisterAudioTypes();
    auto tmpl = Engine::GameObjectTemplate::Parse(
        Engine::Json::parse(R"({"name": "Speaker", "components": [{"type": "AudioSource",
                               "clip": {"asset": "Sounds/hit"}, "volume": 0.5, "pitch": 1.5, "loop": true}]})"),
        "Prefabs/Speaker.json");
    auto* source = Engine::InstantiateWith<AudioSource>(*tmpl);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    EXPECT_EQ(source->clip()->Name(), "hit");
    EXPECT_NEAR(source->clip()->length(), 0.22f, 1e-3f);
    EXPECT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(source->pitch(), 1.5f);
    EXPECT_TRUE(source->loop());

    // Parsing accepts a pitch of 0, and the failure comes only when the template is instantiated.
    auto bad = Engine::GameObjectTemplate::Parse(
        Engine::Json::parse(R"({"components": [{"type": "AudioSource", "pitch": 0}]})"),
        "Prefabs/Bad.json");
    EXPECT_THROW(Engine::Instantiate(*bad), std::exception);  // the source refuses the pitch
}
