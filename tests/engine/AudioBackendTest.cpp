// The voice rules every audio backend keeps, checked on the virtual backend and on
// OpenAL's loopback output (which mixes exactly each frame's step, no real time).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Exception.h"

using Engine::AudioBackend;
using Engine::AudioClip;

namespace {

// A mono clip whose samples are all 0.25, so anything audible in the mix comes from it. Clip(2.0f)
// has 2 × 22050 = 44100 samples.
std::shared_ptr<const AudioClip> Clip(float seconds, int rate = 22050) {
    std::vector<float> data(static_cast<std::size_t>(seconds * static_cast<float>(rate)), 0.25f);
    return std::make_shared<AudioClip>("tone", std::move(data), 1, rate);
}

// One backend to run the shared tests on. The factory is called once per test, so no voice or clip
// carries over; the name becomes the test's suffix.
struct BackendCase {
    const char* name;
    std::function<std::unique_ptr<AudioBackend>()> make;
    float tolerance;  // seconds of playback-time slack (OpenAL reports whole samples)
};

class AudioBackendTest : public testing::TestWithParam<BackendCase> {
protected:
    void SetUp() override {
        backend = GetParam().make();
        voice = backend->CreateVoice();
    }
    // Tests leave this voice alive and destroy the additional ones they create themselves.
    void TearDown() override { backend->DestroyVoice(voice); }
    // The default step is 50 frames a second, so five frames make 0.1 s.
    void Frames(int count, float step = 0.02f) {
        for (int i = 0; i < count; ++i) backend->Update(step);
    }
    float tolerance() const { return GetParam().tolerance; }

    std::unique_ptr<AudioBackend> backend;
    AudioBackend::Voice voice = 0;
};

}  // namespace

TEST_P(AudioBackendTest, PlaybackTimeAdvancesWithTheFrameStepTimesPitch) {
    backend->SetClip(voice, Clip(2.0f));
    backend->Play(voice);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_NEAR(backend->Time(voice), 0.0f, tolerance());
    // Ten frames of 0.02 s give 0.2. The next ten at pitch 2 add 0.4, making 0.6: a new pitch
    // affects only later frames, not the time already played.
    Frames(10);
    EXPECT_NEAR(backend->Time(voice), 0.2f, tolerance());
    backend->SetPitch(voice, 2.0f);
    Frames(10);
    EXPECT_NEAR(backend->Time(voice), 0.6f, tolerance());
}

TEST_P(AudioBackendTest, ANonLoopingClipStopsAtItsEndAndRewinds) {
    backend->SetClip(voice, Clip(0.1f));
    backend->Play(voice);
    Frames(4);  // 0.08 s
    EXPECT_TRUE(backend->IsPlaying(voice));
    Frames(2);  // 0.12 s
    EXPECT_FALSE(backend->IsPlaying(voice));
    // Compared exactly, without the tolerance, because a finished voice is rewound to the start
    // and not merely close to it.
    EXPECT_EQ(backend->Time(voice), 0.0f);
}

TEST_P(AudioBackendTest, ALoopingClipWrapsAndKeepsPlaying) {
    backend->SetClip(voice, Clip(0.1f));
    backend->SetLoop(voice, true);
    backend->Play(voice);
    // 13 × 0.02 = 0.26 s; less two passes of 0.1 s this leaves 0.06.
    Frames(13);  // 0.26 s = two loops and 0.06 s
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_NEAR(backend->Time(voice), 0.06f, tolerance());
}

TEST_P(AudioBackendTest, PauseHoldsResumeContinuesStopAndPlayRewind) {
    backend->SetClip(voice, Clip(1.0f));
    backend->Play(voice);
    Frames(5);
    backend->Pause(voice);
    // These five frames must not count: the time stays at 0.1, and five more after the resume
    // bring it to 0.2.
    Frames(5);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_NEAR(backend->Time(voice), 0.1f, tolerance());
    backend->Resume(voice);
    Frames(5);
    EXPECT_TRUE(backend->IsPlaying(voice));
    EXPECT_NEAR(backend->Time(voice), 0.2f, tolerance());

    backend->Play(voice);  // restarts from the beginning
    EXPECT_NEAR(backend->Time(voice), 0.0f, tolerance());
    Frames(5);
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->Time(voice), 0.0f);
    // Stop discards the position, unlike Pause, so Resume must not act as a second Play.
    backend->Resume(voice);  // a stopped voice is not paused: nothing to resume
    EXPECT_FALSE(backend->IsPlaying(voice));
}

TEST_P(AudioBackendTest, ChangingTheClipStopsTheVoiceAndNoClipPlaysNothing) {
    backend->SetClip(voice, Clip(1.0f));
    backend->Play(voice);
    Frames(3);
    // Setting a clip while playing stops the voice, so callers have to call Play again for the new
    // clip.
    backend->SetClip(voice, Clip(0.5f));
    EXPECT_FALSE(backend->IsPlaying(voice));
    EXPECT_EQ(backend->Time(voice), 0.0f);

    backend->SetClip(voice, nullptr);
    // Playing without a clip is accepted and does nothing; it does not throw.
    backend->Play(voice);
    Frames(1);
    EXPECT_FALSE(backend->IsPlaying(voice));
}

TEST_P(AudioBackendTest, VoicesAreIndependentAndUnknownVoicesAreRefused) {
    const auto other = backend->CreateVoice();
    EXPECT_NE(other, voice);
    backend->SetClip(voice, Clip(1.0f));
    backend->SetClip(other, Clip(1.0f));
    backend->Play(voice);
    Frames(5);
    // Started five frames later, so after the next five it is at 0.1 while the first voice is at
    // 0.2.
    backend->Play(other);
    Frames(5);
    EXPECT_NEAR(backend->Time(voice), 0.2f, tolerance());
    EXPECT_NEAR(backend->Time(other), 0.1f, tolerance());
    backend->DestroyVoice(other);
    EXPECT_THROW(backend->Play(other), Engine::Exception);
    // 0 is refused as a voice, which makes it usable as the "no voice" start value in the fixture.
    EXPECT_THROW(backend->IsPlaying(0), Engine::Exception);
    EXPECT_TRUE(backend->IsPlaying(voice));
}

INSTANTIATE_TEST_SUITE_P(
    Backends, AudioBackendTest,
    testing::Values(BackendCase{"Virtual",
                                [] { return std::make_unique<Engine::VirtualAudioBackend>(); },
                                1e-5f},
                    BackendCase{"OpenALLoopback",
                                [] {
                                    return std::make_unique<Engine::OpenALAudioBackend>(
                                        Engine::OpenALAudioBackend::Mode::Loopback);
                                },
                                2e-3f}),
    [](const testing::TestParamInfo<BackendCase>& p) { return std::string(p.param.name); });

TEST(OpenALAudioBackendTest, LoopbackMixesTheFramesStepsAndHearsAPlayingClip) {
    Engine::OpenALAudioBackend backend(Engine::OpenALAudioBackend::Mode::Loopback);
    const auto voice = backend.CreateVoice();
    backend.SetClip(voice, Clip(0.5f));
    backend.Update(0.05f);
    // 0.05 s gives 2205 frames, which is 44100 output frames a second, whatever the clip's own
    // rate of 22050. Frames are mixed even while nothing plays.
    EXPECT_EQ(backend.MixedFrames(), 2205);
    EXPECT_LT(backend.MixPeak(), 1e-3f);  // silence (OpenAL dithers by one step)

    backend.Play(voice);
    backend.Update(0.05f);
    EXPECT_GT(backend.MixPeak(), 0.05f);

    backend.SetGain(voice, 0.0f);
    backend.Update(0.05f);  // the new gain reaches the mixer in this step
    // The peak is cleared after the step in which the gain changes, so only a step that is silent
    // throughout is measured. The clip is still running at this point, 0.15 s into its 0.5 s, so
    // the silence is the gain's doing.
    backend.ResetMixPeak();
    backend.Update(0.05f);
    EXPECT_LT(backend.MixPeak(), 1e-3f);
    backend.DestroyVoice(voice);
}

TEST(OpenALAudioBackendTest, FreesAClipsBufferOnceNoVoiceHoldsTheClip) {
    Engine::OpenALAudioBackend backend(Engine::OpenALAudioBackend::Mode::Loopback);
    const auto a = backend.CreateVoice(), b = backend.CreateVoice();
    auto clip = Clip(0.2f);
    backend.SetClip(a, clip);
    backend.SetClip(b, clip);
    // Two voices with the same clip share one buffer.
    EXPECT_EQ(backend.BufferCount(), 1u);
    backend.SetClip(a, nullptr);
    // Drops the test's own reference, leaving voice b as the clip's only holder here.
    clip.reset();
    backend.Update(0.02f);
    EXPECT_EQ(backend.BufferCount(), 1u);  // b still holds it
    backend.SetClip(b, Clip(0.1f));
    // The old clip lost its last holder in the line above. Had its buffer been kept, the count
    // would be 2 after this update.
    backend.Update(0.02f);
    EXPECT_EQ(backend.BufferCount(), 1u);  // only the new clip's
    backend.DestroyVoice(a);
    backend.DestroyVoice(b);
}
