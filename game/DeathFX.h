// The blood splash under a dead body: once the body's hips have come to rest, the effect
// is placed on the ground below them (layers 8 and 10) and played. Sits on an enemy's
// collider object or on the hero. Seconds, world units.
#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/RoutineRunner.h"

class DeathFX : public Engine::Component {
public:
    static constexpr float SettleDelay = 0.25f;  // game seconds before the body is watched
    static constexpr float RestSpeed = 0.1f;     // units per second
    static constexpr int GroundMask = (1 << 8) | (1 << 10);
    static constexpr float LiftAboveGround = 0.1f;

    // --- settings (template) ---
    Engine::Ref<Engine::ParticleSystem> bloodFX;  // inactive until used
    Engine::Ref<Engine::Rigidbody> hips;

    // Starts the blood routine on this component.
    void PlayFX();

private:
    Engine::Routine CoPlayFX();
};
