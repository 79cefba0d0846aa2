// The sound service end to end through OpenAL: mixed in memory frame by frame
// (loopback), and on an output device (the null device where there is no sound card).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "sound/SoundManager.h"
#include "tests/sound/SoundFixture.h"

using Engine::AudioOutput;
using Engine::AudioSystem;
using Vortil::SoundManager;

namespace {

// OpenAL reads its driver list once, when first used: choose before any test runs.
[[maybe_unused]] const bool nullDriverUnlessChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

template <AudioOutput Output>
class OutputFixture : public Testing::WorldFixture {
public:
    static void SetUpTestSuite() { AudioSystem::SetDefaultOutput(Output); }
    static void TearDownTestSuite() { AudioSystem::SetDefaultOutput(AudioOutput::Virtual); }

protected:
    SoundManager& Service() {
        auto& go = Create("SoundManager");
        go.SetActive(false);
        auto& service = go.template AddComponent<SoundManager>();
        service.assetRootPath = "Sounds";
        go.SetActive(true);
        return service;
    }
    AudioSystem& audio() { return this->world().template System<AudioSystem>(); }
};

using LoopbackSoundTest = OutputFixture<AudioOutput::Loopback>;
using DeviceSoundTest = OutputFixture<AudioOutput::Device>;

}  // namespace

TEST_F(LoopbackSoundTest, PlaysMusicAndAnEffectIntoTheMixAndFallsSilentAfterStopping) {
    auto& service = Service();
    ASSERT_EQ(audio().output(), AudioOutput::Loopback);
    auto& mixer = dynamic_cast<Engine::OpenALAudioBackend&>(audio().backend());

    Testing::PreloadClips(world(), service, {"bgm_main", "explosion"});
    service.PlayBgm("bgm_main");
    service.PlaySe("explosion");
    FramesUntil([&] { return service.BgmPlaying() && service.SeChannels()[0].Playing(); });
    mixer.ResetMixPeak();
    Frames(FramesFor(0.3));
    EXPECT_GT(mixer.MixPeak(), 0.1f);

    FramesUntil([&] { return !service.SePlaying("explosion"); }, FramesFor(1.5));
    EXPECT_TRUE(service.BgmPlaying());
    EXPECT_GT(service.BgmChannels()[0].source()->time(), 1.0f);

    service.StopBgm();
    FramesUntil([&] { return !service.BgmPlaying(); }, FramesFor(0.6));
    Frames(1);
    mixer.ResetMixPeak();
    Frames(FramesFor(0.2));
    EXPECT_LT(mixer.MixPeak(), 1e-3f);
}

TEST_F(DeviceSoundTest, PlaysMusicAndAnEffectOnTheOutputDeviceUntilTheEffectEnds) {
    auto& service = Service();
    ASSERT_EQ(audio().output(), AudioOutput::Device)
        << "no OpenAL output device (set ALSOFT_DRIVERS=null)";

    Testing::PreloadClips(world(), service, {"bgm_main", "tap"});
    service.PlayBgm("bgm_main");
    service.PlaySe("tap");
    FramesUntil([&] { return service.BgmPlaying() && service.SeChannels()[0].Playing(); });
    // The device plays in real time: give the 0.07 s effect and 0.1 s of music a few seconds.
    auto& music = *service.BgmChannels()[0].source();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((service.SePlaying("tap") || music.time() < 0.1f) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frames(1);
    }
    EXPECT_FALSE(service.SePlaying("tap"));
    EXPECT_TRUE(service.BgmPlaying());
    EXPECT_GE(music.time(), 0.1f);
}
