// The input facade: this frame's pointer state, read from the current world's input
// system (InputSystem.h has the rules). "Pressed", "held" and "released" are per frame:
// GetMouseButtonDown is true only in the frame the button went down, GetMouseButtonUp
// only in the frame it went up, GetMouseButton in every frame it is down. Button 0 is
// the primary pointer (mouse or first touch). Positions in pixels, origin bottom-left.
//
// Tests, the autoplay and replays drive the primary pointer with the Inject calls; like
// everything fed, an injected event shows from the next frame on.
#pragma once

#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class InputSystem;

class Input {
public:
    Input() = delete;

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The primary pointer's position, z = 0.
    static Vector3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);

    static void InjectPress(Vector2 position);
    static void InjectMove(Vector2 position);
    static void InjectRelease(Vector2 position);

    // The current world's input system (made on first use).
    static InputSystem& system();
};

}  // namespace Engine
