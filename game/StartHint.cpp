/*
 * Update first counts down a hint already showing, then puts a new press through one exclusion
 * after another; a press that passes them all starts the countdown again.
 */
#include "game/StartHint.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"

namespace Game {

void StartHint::Awake() {
    if (hint) hint->SetActive(false);
}

void StartHint::Update() {
    if (left > 0) {
        left -= Engine::Time::unscaledDeltaTime();
        if (left <= 0 && hint) hint->SetActive(false);
    }
    if (!Engine::Input::GetMouseButtonDown(0) || !ring || !ring->activeInHierarchy()) return;
    if (const auto* events = Engine::EventSystem::current();
        events && events->IsPointerOverGameObject())
        return;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    const Engine::Ray ray = camera->ScreenPointToRay(Engine::Input::mousePosition());
    if (Engine::Physics::Raycast(ray, 100, startLayerMask)) return;  // a stroke begins
    // Set before the hint is checked, so Showing() holds even without a hint object. A second
    // press restores the full 1.4 seconds.
    left = ShowTime;
    if (!hint) return;
    hint->SetActive(true);
    // Faces the same way as the camera, whichever way the hero turned on its last run.
    Engine::Transform& t = hint->transform();
    // The target lies one forward vector from the hint itself.
    t.LookAt(t.position() + camera->transform().forward());
}

}  // namespace Game
