/*
 * Ties template settings to AudioSource's own setters, so they meet the same limits as in code:
 * volume 1.5 becomes 1, pitch 0 throws.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/ComponentRegistry.h"

namespace Engine {

void RegisterAudioTypes() {
    AudioClip::RegisterLoader();
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Custom("clip",
                [](AudioSource& self, const Json& value, ReadContext& ctx) {
                    std::shared_ptr<AudioClip> clip;
                    // If this throws, the source keeps the clip it had.
                    ReadValue(value, clip, ctx);
                    self.SetClip(std::move(clip));
                })
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
}

}  // namespace Engine
