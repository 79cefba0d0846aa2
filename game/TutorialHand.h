// The tutorial's hand, moving: until the player's first press it shows the stroke to
// make, in a loop — it comes down on the hero, drags across the ground through the enemy
// and a little past it, lifts, and goes back. It runs on real time (the game stands
// still while it waits for the stroke) and hides itself and its caption at the first
// press, or when the hero dies before one. World units, real seconds.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Game {

class TutorialHand : public Engine::Component {
public:
    static constexpr float PressTime = 0.35f;  // coming down on the hero
    static constexpr float DragTime = 1.1f;    // hero to past the enemy
    static constexpr float LiftTime = 0.45f;   // lifting and going back
    static constexpr float Cycle = PressTime + DragTime + LiftTime;
    static constexpr float Past = 1.5f;   // how far past the enemy the drag ends
    static constexpr float Hover = 1.6f;  // height above the ground while lifted
    static constexpr float Touch = 0.5f;  // height above the ground while dragging

    // --- settings (level template) ---
    Engine::Ref<Engine::Transform> from;      // the hero
    Engine::Ref<Engine::Transform> through;   // the enemy
    Engine::Ref<Engine::GameObject> caption;  // the line saying what to do

    // Where the hand is `t` real seconds into its loop (fingertip position).
    Engine::Vector3 PositionAt(float t) const;

    void Update() override;

private:
    float elapsed = 0;
};

}  // namespace Game
