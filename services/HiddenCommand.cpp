/*
 * Reads taps as a side effect of raycasts, taking eligibleForClick as the sign that the pointer is
 * pressed. `down` carries that state from one call to the next, so a press held over many raycasts
 * enters one digit.
 */
#include "services/HiddenCommand.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace Vortil {

void HiddenCommand::Awake() {
    BaseRaycaster::Awake();
    if (password.empty()) password = std::string(9, ' ');
    // Same length as the password, so dropping one character and adding one keeps the two
    // comparable. The spaces cannot match early, because the comparison runs only after a digit
    // has been added.
    word = std::string(password.size(), ' ');
}

Engine::Camera* HiddenCommand::eventCamera() const {
    if (auto* c = camera.Get()) return c;
    return Engine::Camera::main();
}

char HiddenCommand::CellDigit(float x, float y, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 0;
    // On a 1080 x 1920 screen, (900, 200) gives column 2 and row 0, hence '3'. An x equal to the
    // width gives column 3, which is off the grid.
    const float cx = std::floor(x * 3 / static_cast<float>(screenWidth));
    const float cy = std::floor(y * 3 / static_cast<float>(screenHeight));
    if (!(cx >= 0 && cx <= 2 && cy >= 0 && cy <= 2)) return 0;
    return static_cast<char>('1' + static_cast<int>(cx) + 3 * static_cast<int>(cy));
}

void HiddenCommand::Raycast(const Engine::PointerEventData& eventData,
                            std::vector<Engine::RaycastResult>&) {
    // The code is tapped with one finger: further touches would scramble the press state.
    if (eventData.pointerId != Engine::PointerEventData::primaryPointerId) return;
    // Only presses count: while the pointer stays down nothing more is read.
    if (down) {
        down = eventData.eligibleForClick;
        return;
    }
    if (eventData.eligibleForClick) {
        const char digit = CellDigit(eventData.position.x, eventData.position.y,
                                     Engine::Screen::width(), Engine::Screen::height());
        if (digit != 0 && !word.empty()) {
            // With a three-digit password, "123" followed by a tap on 4 becomes "234". The word is
            // not cleared after a match.
            word.erase(0, 1);
            word.push_back(digit);
            if (word == password && onMatch) onMatch();
        }
    }
    down = eventData.eligibleForClick;
}

}  // namespace Vortil
