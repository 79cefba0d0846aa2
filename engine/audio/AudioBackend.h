// The playback device behind audio sources. Each source owns one voice; the backend
// plays clips on voices and is advanced once per frame by the audio system.
// Gain is linear (1 = full), pitch a speed factor (1 = normal), time in seconds.
//
// Voice rules, the same for every backend:
//  - Play starts the clip from its beginning (also when playing or paused).
//  - Pause holds the position; Resume continues a paused voice (nothing otherwise).
//  - Stop, the end of a non-looping clip, and SetClip stop the voice and rewind it to 0.
//  - Time reads the position within the clip; a looping clip wraps to 0 at its end.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace Engine {

class AudioBackend {
public:
    using Voice = std::uint32_t;  // 0 names no voice

    virtual ~AudioBackend() = default;

    virtual Voice CreateVoice() = 0;
    virtual void DestroyVoice(Voice voice) = 0;

    virtual void SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual void SetGain(Voice voice, float gain) = 0;
    virtual void SetPitch(Voice voice, float pitch) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;

    virtual void Play(Voice voice) = 0;
    virtual void Pause(Voice voice) = 0;
    virtual void Resume(Voice voice) = 0;
    virtual void Stop(Voice voice) = 0;

    virtual bool IsPlaying(Voice voice) const = 0;
    virtual float Time(Voice voice) const = 0;

    // Once per frame with the real (unscaled) frame step in seconds.
    virtual void Update(float unscaledDeltaTime) = 0;
};

}  // namespace Engine
