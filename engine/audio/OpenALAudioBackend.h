// The sound-output backend, over OpenAL Soft: one OpenAL source per voice, one buffer
// per clip (made on first use, freed once no source holds the clip).
//
// Device mode plays on the default output device in real time (set ALSOFT_DRIVERS=null
// before start-up on a machine without sound). Loopback mode opens no device: each
// Update mixes exactly that frame's step of audio into memory, so playback follows the
// frame loop — for tests of the output path that must not depend on real time.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class OpenALAudioBackend : public AudioBackend {
public:
    enum class Mode { Device, Loopback };

    // Throws Engine::Exception when no device or context can be opened.
    explicit OpenALAudioBackend(Mode mode = Mode::Device);
    ~OpenALAudioBackend() override;
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;

    void SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) override;
    void SetGain(Voice voice, float gain) override;
    void SetPitch(Voice voice, float pitch) override;
    void SetLoop(Voice voice, bool loop) override;

    void Play(Voice voice) override;
    void Pause(Voice voice) override;
    void Resume(Voice voice) override;
    void Stop(Voice voice) override;

    bool IsPlaying(Voice voice) const override;
    float Time(Voice voice) const override;

    void Update(float unscaledDeltaTime) override;

    Mode mode() const { return mode_; }
    // Loopback mode: the mix so far (frames at kLoopbackFrequency) and its largest
    // sample magnitude (0..1) since the last ResetMixPeak.
    static constexpr int kLoopbackFrequency = 44100;
    long long MixedFrames() const { return mixedFrames_; }
    float MixPeak() const { return mixPeak_; }
    void ResetMixPeak() { mixPeak_ = 0; }
    std::size_t BufferCount() const { return buffers_.size(); }

private:
    struct VoiceState {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    const VoiceState& At(Voice voice) const;
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void FreeUnusedBuffers();
    void Mix(float seconds);
    ALint State(ALuint source) const;

    Mode mode_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<VoiceState> voices_;  // voice v lives at index v - 1; source 0 = free
    std::vector<Voice> free_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<short> mixBuffer_;
    double mixCarry_ = 0;  // fraction of a frame left over from the last mix
    long long mixedFrames_ = 0;
    float mixPeak_ = 0;
};

}  // namespace Engine
