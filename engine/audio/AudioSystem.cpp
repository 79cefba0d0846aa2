/*
 * Picks a world's backend when the system is constructed and passes the end-of-frame step on to
 * it. Audio sources share that backend and count their voices in voices_, which UseBackend
 * consults before a swap.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/OpenALAudioBackend.h"
#include "engine/audio/VirtualAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Exception.h"

namespace Engine {

namespace {
AudioOutput defaultOutput = AudioOutput::Virtual;  // set once at start-up, main thread
}

void AudioSystem::SetDefaultOutput(AudioOutput output) {
    defaultOutput = output;
}
AudioOutput AudioSystem::DefaultOutput() {
    return defaultOutput;
}

AudioSystem::AudioSystem(World&) {
    AudioClip::RegisterLoader();
    if (defaultOutput != AudioOutput::Virtual) {
        try {
            backend_ = std::make_shared<OpenALAudioBackend>(
                defaultOutput == AudioOutput::Device ? OpenALAudioBackend::Mode::Device
                                                     : OpenALAudioBackend::Mode::Loopback);
            output_ = defaultOutput;
            // Leaving here skips the virtual backend below. A throw while opening is logged and
            // falls through to it, so backend_ is set either way.
            return;
        } catch (const std::exception& e) {
            Debug::LogError(std::string("no audio output, playing silently: ") + e.what());
        }
    }
    backend_ = std::make_shared<VirtualAudioBackend>();
    output_ = AudioOutput::Virtual;
}

void AudioSystem::UseBackend(std::shared_ptr<AudioBackend> backend, AudioOutput output) {
    if (!backend) throw Exception("UseBackend needs a backend");
    // A voice handle means something only to the backend that made it.
    if (voices_ > 0) throw Exception("can't change the audio backend while audio sources use it");
    backend_ = std::move(backend);
    output_ = output;
}

void AudioSystem::EndFrame(float unscaledDeltaTime) {
    backend_->Update(unscaledDeltaTime);
}

}  // namespace Engine
