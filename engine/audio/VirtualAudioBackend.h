// A backend without sound output: each voice's playback time advances with the frame
// loop (real frame step times pitch), and a non-looping clip stops at its end. Runs on
// the virtual clock too, so tests and headless runs see the same playback every time.
#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class VirtualAudioBackend : public AudioBackend {
public:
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

    float Gain(Voice voice) const { return At(voice).gain; }
    std::size_t VoiceCount() const { return voices_.size() - free_.size(); }

private:
    enum class State { Stopped, Playing, Paused };
    struct VoiceState {
        bool alive = false;
        std::shared_ptr<const AudioClip> clip;
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        State state = State::Stopped;
        double time = 0;  // seconds into the clip
    };
    VoiceState& At(Voice voice);
    const VoiceState& At(Voice voice) const;

    std::vector<VoiceState> voices_;  // voice v lives at index v - 1
    std::vector<Voice> free_;
};

}  // namespace Engine
