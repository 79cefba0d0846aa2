// The hidden tap code that opens the debug menu. The screen is split into a 3 × 3 grid
// numbered like a computer's numeric keypad (bottom row 1 2 3, middle 4 5 6, top 7 8 9);
// each new press appends its cell's digit to `word`, which keeps only the last presses,
// as many as the password has digits, and a word equal to the password calls onMatch.
// An input raycaster of the UI event system that never reports a hit, so it blocks no
// other input; it watches the primary pointer only. An empty password is replaced by
// nine spaces, which no tap can produce.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/BaseRaycaster.h"

namespace Engine {
class Camera;
}

namespace Vortil {

class HiddenCommand : public Engine::BaseRaycaster {
public:
    // Settings (scene data).
    Engine::Ref<Engine::Camera> camera;  // the main camera when unset
    std::string password;                // digits 1 to 9
    // Called on each match; set by the owner (the system service opens the debug menu).
    std::function<void()> onMatch;

    void Raycast(const Engine::PointerEventData& eventData,
                 std::vector<Engine::RaycastResult>& resultAppendList) override;
    Engine::Camera* eventCamera() const override;

    const std::string& Word() const { return word; }
    // The keypad digit ('1'..'9') of a screen position in pixels, or 0 off the grid.
    static char CellDigit(float x, float y, int screenWidth, int screenHeight);

protected:
    void Awake() override;

private:
    std::string word;
    bool down = false;
};

}  // namespace Vortil
