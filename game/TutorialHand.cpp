/*
 * Each frame adds unscaled time to a running total and computes the hand's position afresh from
 * it, so the path depends on no earlier position. The loop has three eased phases, each starting
 * where the one before ended.
 */
#include "game/TutorialHand.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "game/Player.h"

namespace Game {

namespace {

float Smooth(float k) {
    k = Engine::Mathf::Clamp01(k);
    // The slope is zero at 0 and 1, so each phase starts and stops gently; 0.25 gives 0.156.
    return k * k * (3 - 2 * k);
}

Engine::Vector3 Lerp(const Engine::Vector3& a, const Engine::Vector3& b, float k) {
    return a + (b - a) * k;
}

}  // namespace

Engine::Vector3 TutorialHand::PositionAt(float t) const {
    if (!from || !through) return transform().position();
    const Engine::Vector3 start = from->position();
    Engine::Vector3 way = through->position() - start;
    // Flattened, so the drag stays level at the start's height even when the two objects stand at
    // different heights.
    way.y = 0;
    const float length = way.magnitude();
    const Engine::Vector3 dir = length > 1e-4f ? way / length : Engine::Vector3::forward;
    const Engine::Vector3 end = start + dir * (length + Past);
    const Engine::Vector3 up = Engine::Vector3::up;

    // Wraps into one 1.9-second cycle: 2.0 becomes 0.1, early in the next press.
    t = std::fmod(std::max(t, 0.0f), Cycle);
    if (t < PressTime)  // down onto the hero
        return start + up * Engine::Mathf::Lerp(Hover, Touch, Smooth(t / PressTime));
    t -= PressTime;
    if (t < DragTime)  // across the ground
        return Lerp(start, end, Smooth(t / DragTime)) + up * Touch;
    t -= DragTime;  // up, and back over the hero
    const float k = Smooth(t / LiftTime);
    return Lerp(end, start, k) + up * Engine::Mathf::Lerp(Touch, Hover, k);
}

void TutorialHand::Update() {
    const Player* hero = from ? from->gameObject().GetComponent<Player>() : nullptr;
    if (Engine::Input::GetMouseButtonDown(0) || (hero && hero->IsDead())) {
        if (caption) caption->SetActive(false);
        gameObject().SetActive(false);
        return;
    }
    elapsed += Engine::Time::unscaledDeltaTime();
    transform().SetPosition(PositionAt(elapsed));
}

}  // namespace Game
