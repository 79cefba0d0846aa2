// What the event system knows about one pointer (the primary pointer, or a further
// touch): where it is, where it was pressed, what it is over, and which objects took
// its press and its drag. The same record follows a pointer from frame to frame and is
// handed to every handler and raycaster. Positions in pixels, origin bottom-left.
//
// eligibleForClick is set when the pointer goes down and cleared when it goes up (or
// when a drag takes the press over); raycasters run before this frame's press and
// release are handled, so during a raycast it still tells the state of the last frame.
#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RaycastResult.h"

namespace Engine {

class PointerEventData {
public:
    enum class InputButton { Left, Right, Middle };

    // The primary pointer (mouse or first touch); further touches have their own ids.
    static constexpr int primaryPointerId = -1;

    int pointerId = primaryPointerId;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;          // movement since the last frame
    Vector2 pressPosition;  // where the current press began
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0;  // unscaled seconds of the last click

    RaycastResult pointerCurrentRaycast;  // the top hit this frame
    RaycastResult pointerPressRaycast;    // the top hit when the press began
    Ref<GameObject> pointerEnter;         // what the pointer is over (took the enter)
    Ref<GameObject> pointerPress;         // what took the press (down or click handler)
    Ref<GameObject> rawPointerPress;      // what was hit when pressed, handler or not
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;           // what takes the drag
    std::vector<Ref<GameObject>> hovered;  // pointerEnter and its parents

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
};

}  // namespace Engine
