// A component that plays an audio clip: one voice of the world's audio backend.
// Volume is a linear gain in [0, 1]; pitch a playback-speed factor (> 0, 1 = normal);
// time() is seconds into the clip. Playback follows the rules of AudioBackend.h; a
// source stops when it is disabled or its object is deactivated or destroyed.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace Engine {

class AudioSystem;

class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // Stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    float volume() const { return volume_; }
    // Clamped to [0, 1]; throws Engine::Exception for a value that is not a number.
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    // Throws Engine::Exception unless pitch is finite and > 0.
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);

    // Plays the clip from its start. On a source that is not active and enabled it logs
    // a warning and does nothing.
    void Play();
    void Stop();
    void Pause();
    void UnPause();

    bool isPlaying() const;
    float time() const;

protected:
    void OnDisable() override;
    // Gives the voice back at once, though the component's memory may wait for the frame's end.
    void OnDestroy() override;

private:
    AudioBackend& Voice();  // makes the voice on first use
    void ReleaseVoice();

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    std::shared_ptr<AudioBackend> backend_;
    AudioBackend::Voice voice_ = 0;
    AudioSystem* system_ = nullptr;
};

}  // namespace Engine
