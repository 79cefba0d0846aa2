#include "game/SettingsPanel.h"

#include "engine/core/Debug.h"

namespace Game::UI {

void SettingsPanel::Start() {
    if (Engine::GameObject* p = panel.Get()) p->SetActive(false);
    if (Engine::Button* b = openButton.Get())
        openClick = b->onClick().Subscribe([this] { Open(); });
    if (Engine::Button* b = closeButton.Get())
        closeClick = b->onClick().Subscribe([this] { Close(); });
    // The game starts the service in its own Start, which may come after this one; then
    // the switches are wired when the panel first opens.
    if (systemService && systemService->Record()) WireSwitches();
}

void SettingsPanel::Open() {
    if (!systemService || !systemService->Record()) {
        Engine::Debug::LogError(
            "SettingsPanel: the system service has not started; the panel stays closed");
        return;
    }
    WireSwitches();
    if (Engine::GameObject* p = panel.Get()) p->SetActive(true);
}

void SettingsPanel::Close() {
    if (Engine::GameObject* p = panel.Get()) p->SetActive(false);
}

bool SettingsPanel::IsOpen() const {
    const Engine::GameObject* p = panel.Get();
    return p && p->activeSelf();
}

void SettingsPanel::WireSwitches() {
    using Vortil::HyperCasual::SystemService;
    SystemService& service = *systemService;
    // Weak handles: a switch clicked after the service is gone changes nothing.
    Engine::Ref<SystemService> weak(&service);
    if (auto* v = vibrationButton.Get())
        v->ManunalStart(service.VibrationEnabled(), true, [weak](bool on) {
            if (weak) weak->SetEnableVibration(on);
        });
    if (auto* s = soundButton.Get())
        s->ManunalStart(service.SoundEnabled(), true, [weak](bool on) {
            if (weak) weak->SetEnableSound(on);
        });
}

}  // namespace Game::UI
