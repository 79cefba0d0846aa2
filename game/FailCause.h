// What killed the hero, shown under the fail overlay: a ring on the bullet or the barrel
// that did it, following it on screen, and a caption naming it. Sits in the fail
// overlay, so it shows when the overlay opens; nothing shows when the hero did not die.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::UI {

class FailCause : public Engine::Component {
public:
    // --- settings (scene data) ---
    Engine::Ref<Engine::RectTransform> marker;  // anchored at the canvas's bottom left
    Engine::Ref<Engine::Text> caption;
    Engine::Ref<Engine::Canvas> canvas;  // for its scale: screen pixels per layout unit

    // The caption for a killer, by what it carries.
    static std::string Caption(const Engine::GameObject& killer);

    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::GameObject> killer;
};

}  // namespace Game::UI
