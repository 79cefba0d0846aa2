// An on/off button for a vibration switch: a click flips its state, shows the matching
// sprite and tells the caller. It keeps the state only in itself; what the state is
// wired to is the caller's business.
#pragma once

#include <functional>
#include <string>

#include "engine/events/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Vortil::HyperCasual {

class VibrationButton : public Engine::Component {
public:
    // Settings (scene data).
    Engine::Ref<Engine::Transform> root;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> iconImage;
    std::string onSprite;
    std::string offSprite;

    // Starts the button: `visible` false scales its root to zero.
    void ManunalStart(bool initialState, bool visible, std::function<void(bool)> onChange);
    void UpdateView();

    bool On() const { return on; }
    // What a click does.
    void OnClick();

private:
    std::function<void(bool)> onChange;
    bool on = false;
    Engine::Subscription click;
};

}  // namespace Vortil::HyperCasual
