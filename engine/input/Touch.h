// One finger on the screen during a frame: its id (stable while the finger is down),
// position in pixels (origin bottom-left), movement since the last frame, and phase.
#pragma once

#include "engine/math/Vector2.h"

namespace Engine {

struct Touch {
    enum class Phase {
        Began,       // touched down this frame
        Moved,       // down, and moved this frame
        Stationary,  // down, and did not move this frame
        Ended,       // lifted this frame
        Canceled,    // taken away by the system this frame (no release)
    };

    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    Phase phase = Phase::Began;
    int tapCount = 1;
};

}  // namespace Engine
