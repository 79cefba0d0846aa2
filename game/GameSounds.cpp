/*
 * Forwards the game's sound requests to the sound service, looking it up anew on each call and
 * doing nothing when there is none.
 */
#include "game/GameSounds.h"

#include "sound/SoundManager.h"

namespace Game::Sounds {

void PlayEffect(const char* name, float volume, float pitch, bool overlap) {
    // The service's flag has the opposite sense to `overlap`, hence the negation.
    if (Vortil::SoundManager* sound = Vortil::SoundManager::Instance())
        sound->PlaySe(name, volume, false, !overlap, pitch);
}

void Preload() {
    Vortil::SoundManager* sound = Vortil::SoundManager::Instance();
    if (!sound || !sound->Clips()) return;
    // The overlay music is loaded along with the effects; LevelMusic is not in this list.
    for (const char* name : {Slash, Hit, Shot, Explosion, Win, Fail, Tap, ScreenMusic})
        sound->Clips()->Load(name);
}

void PlayMusic(const char* name) {
    if (Vortil::SoundManager* sound = Vortil::SoundManager::Instance())
        sound->PlayBgm(name, 0, true, MusicCrossFade, MusicCrossFade, MusicCrossFade);
}

}  // namespace Game::Sounds
