#include "game/GameSounds.h"

#include "sound/SoundManager.h"

namespace Game::Sounds {

void PlayEffect(const char* name, float volume, float pitch, bool overlap) {
    if (Vortil::SoundManager* sound = Vortil::SoundManager::Instance())
        sound->PlaySe(name, volume, false, !overlap, pitch);
}

void PlayMusic(const char* name) {
    if (Vortil::SoundManager* sound = Vortil::SoundManager::Instance())
        sound->PlayBgm(name, 0, true, MusicCrossFade, MusicCrossFade, MusicCrossFade);
}

}  // namespace Game::Sounds
