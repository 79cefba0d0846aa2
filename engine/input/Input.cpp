/*
 * Static calls that look up the current world's input system every time and pass the request on.
 * No state is kept here, so a change of current world shows with the next call.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace Engine {

InputSystem& Input::system() {
    return World::Current().System<InputSystem>();
}

bool Input::GetMouseButton(int button) {
    return system().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return system().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return system().GetMouseButtonUp(button);
}

Vector3 Input::mousePosition() {
    const Vector2 p = system().mousePosition();
    return {p.x, p.y, 0};
}

int Input::touchCount() {
    return system().touchCount();
}
// Returns a copy, which stays valid after the next poll; a bad index throws.
Touch Input::GetTouch(int index) {
    return system().GetTouch(index);
}

// Injected events drive the primary pointer as mouse button 0 does.
void Input::InjectPress(Vector2 position) {
    // Goes through the ordinary feed, so it is dropped while outside feeds are ignored.
    system().FeedMouseButton(0, true, position);
}
void Input::InjectMove(Vector2 position) {
    system().FeedMouseMotion(position);
}
void Input::InjectRelease(Vector2 position) {
    system().FeedMouseButton(0, false, position);
}

}  // namespace Engine
