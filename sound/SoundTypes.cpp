/*
 * Binds nine members of SoundManager to text keys in the engine's component registry, in one
 * chained call. Each key is spelled exactly like its member, so renaming a member means changing
 * its key and the scenes that use it.
 */
#include "sound/SoundTypes.h"

#include "engine/resources/ComponentRegistry.h"
#include "sound/SoundManager.h"

namespace Vortil {

void RegisterSoundTypes() {
    Engine::ComponentRegistry::Register<SoundManager>("SoundManager")
        .Field("seChannelCount", &SoundManager::seChannelCount)
        .Field("masterVolume", &SoundManager::masterVolume)
        .Field("bgmVolume", &SoundManager::bgmVolume)
        .Field("seVolume", &SoundManager::seVolume)
        .Field("muted", &SoundManager::muted)
        .Field("assetRootPath", &SoundManager::assetRootPath)
        .Field("silenceDb", &SoundManager::silenceDb)
        .Field("clipCacheSize", &SoundManager::clipCacheSize)
        .Field("autoUpdate", &SoundManager::autoUpdate);
}

}  // namespace Vortil
