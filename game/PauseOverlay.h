// Pause is a pause: while the application is in the background (the window lost focus,
// was hidden or minimised) game time stands still (time scale 0), the sound service holds
// every sound where it is, and `overlay` ("Paused") covers the screen; coming back puts
// the time scale and the sounds back as they were. A self-playing run (the built-in
// player) ignores focus, and a headless run never gets the notification.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Game::UI {

class PauseOverlay : public Engine::Component {
public:
    // --- settings (scene data) ---
    Engine::Ref<Engine::GameObject> overlay;  // shown while paused

    bool Paused() const { return paused; }

    void Awake() override;
    void OnApplicationPause(bool pause) override;
    // Holds the time scale at 0 against anything that set it during the frame.
    void LateUpdate() override;

private:
    void Pause();
    void Resume();

    bool paused = false;
    float resumeScale = 1;  // the time scale to go back to
};

}  // namespace Game::UI
