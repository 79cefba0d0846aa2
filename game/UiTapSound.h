// A tap under every press the UI takes: in each frame in which the primary pointer goes
// down on an interactable control (a button, a switch), the tap sound plays through the
// sound service. Covers controls made later too (dialogs, the debug menu).
#pragma once

#include "engine/scene/Component.h"

namespace Game::UI {

class UiTapSound : public Engine::Component {
public:
    void Update() override;
};

}  // namespace Game::UI
