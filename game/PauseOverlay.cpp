#include "game/PauseOverlay.h"

#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/Autoplay.h"
#include "sound/SoundManager.h"

namespace Game::UI {

void PauseOverlay::Awake() {
    if (overlay) overlay->SetActive(false);
}

void PauseOverlay::OnApplicationPause(bool pause) {
    if (pause == paused) return;
    if (pause && gameObject().world().FindObjectOfType<Game::Autoplay>()) return;
    if (pause)
        Pause();
    else
        Resume();
}

void PauseOverlay::LateUpdate() {
    if (!paused || Engine::Time::timeScale() == 0) return;
    // Something let time run again (a stroke released as focus went): keep its wish for
    // the resume and stand still until then.
    resumeScale = Engine::Time::timeScale();
    Engine::Time::SetTimeScale(0);
}

void PauseOverlay::Pause() {
    paused = true;
    resumeScale = Engine::Time::timeScale();
    Engine::Time::SetTimeScale(0);
    if (Vortil::SoundManager* sound = Vortil::SoundManager::Instance()) sound->SetPaused(true);
    if (overlay) overlay->SetActive(true);
}

void PauseOverlay::Resume() {
    paused = false;
    Engine::Time::SetTimeScale(resumeScale);
    if (Vortil::SoundManager* sound = Vortil::SoundManager::Instance()) sound->SetPaused(false);
    if (overlay) overlay->SetActive(false);
}

}  // namespace Game::UI
