// The world's audio facility: holds the backend that every audio source of the world
// plays on and advances it once per frame, at the end of the frame, by the real
// (unscaled) frame step — game time scale and slow motion do not slow sounds down.
//
// The backend is chosen at start-up for every world made afterwards (SetDefaultOutput):
// the virtual backend (the default; tests and headless runs) or OpenAL output. If no
// output device opens, the error is logged and the world plays on the virtual backend.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/WorldSystem.h"

namespace Engine {

class World;
class AudioSource;

enum class AudioOutput {
    Virtual,   // no sound; playback time follows the frame loop
    Device,    // OpenAL on the default output device, in real time
    Loopback,  // OpenAL mixed into memory, one frame's step per frame
};

class AudioSystem : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Audio;

    explicit AudioSystem(World& world);

    static void SetDefaultOutput(AudioOutput output);
    static AudioOutput DefaultOutput();

    // What this world actually plays on (Virtual after a failed device open).
    AudioOutput output() const { return output_; }
    AudioBackend& backend() const { return *backend_; }
    const std::shared_ptr<AudioBackend>& SharedBackend() const { return backend_; }

    // Puts another backend under this world (a test double, say). Only while no audio
    // source has a voice on the current one; throws Engine::Exception otherwise.
    void UseBackend(std::shared_ptr<AudioBackend> backend,
                    AudioOutput output = AudioOutput::Virtual);
    int voiceCount() const { return voices_; }

    void EndFrame(float unscaledDeltaTime) override;

private:
    friend class AudioSource;
    std::shared_ptr<AudioBackend> backend_;
    AudioOutput output_ = AudioOutput::Virtual;
    int voices_ = 0;  // voices made by this world's sources and not yet destroyed
};

}  // namespace Engine
