// The player's settings panel on the level screen: a button opens it, a close button
// hides it, and inside it two switches turn vibration and sound on and off. The
// switches show the save record's values and write through the system service, which
// saves them, so they hold across runs.
#pragma once

#include "engine/events/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "services/SystemService.h"
#include "services/VibrationButton.h"

namespace Game::UI {

class SettingsPanel : public Engine::Component {
public:
    // Settings (scene data).
    Engine::Ref<Engine::Button> openButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::GameObject> panel;  // hidden at start
    Engine::Ref<Vortil::HyperCasual::VibrationButton> vibrationButton;
    Engine::Ref<Vortil::HyperCasual::VibrationButton> soundButton;
    Engine::Ref<Vortil::HyperCasual::SystemService> systemService;

    // Shows the panel with the switches set from the record. Before the system service
    // has started there is no record: the panel stays closed and an error is logged.
    void Open();
    void Close();
    bool IsOpen() const;

    void Start() override;

private:
    // Sets both switches from the record and wires them to the service.
    void WireSwitches();

    Engine::Subscription openClick;
    Engine::Subscription closeClick;
};

}  // namespace Game::UI
