// The hidden debug menu: versions, the current resolution, the A/B test groups, a
// frame-rate overlay switch and the mediation debugger. Made once by the system service
// from its template and opened by each match of the hidden tap code. The resolution line
// is refreshed every 64th frame while the menu exists, shown or hidden.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Vortil::HyperCasual {
class SystemService;
}

namespace Vortil {

class DebugMenuBase : public Engine::Component {
public:
    // Text resource holding the build's version.
    static constexpr const char* BuildVersionResource = "Vortil/buildVersion";

    // Settings (template data).
    Engine::Ref<Engine::GameObject> visibleRoot;
    Engine::Ref<Engine::Text> versionsText;
    Engine::Ref<Engine::Text> resolutionText;
    Engine::Ref<Engine::Text> testGroupText;
    Engine::Ref<Engine::Toggle> fpsToggle;
    Engine::Ref<Engine::Button> mediationDebuggerButton;
    Engine::Ref<Engine::Button> closeButton;

    // Once, after the menu is made: wires the controls, fills the test groups, hides.
    virtual void ManualStart(HyperCasual::SystemService* systemService);
    void Show();
    void Hide();

    void OnClickMediationDebugger();
    void OnClickClose();
    void OnToggleFpsView(bool on);

protected:
    void Update() override;
    void UpdateResolutionText();

    Engine::Ref<HyperCasual::SystemService> systemService;
};

}  // namespace Vortil
