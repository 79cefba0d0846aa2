// A barrel: explodes when the hero touches it (the hero dies of that contact). The model
// hides, the collider goes and the explosion effect plays.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Barrel : public Engine::Component {
public:
    // --- settings (template) ---
    Engine::Ref<Engine::GameObject> modelRoot;
    Engine::Ref<Engine::Collider> coll;
    Engine::Ref<Engine::ParticleSystem> explosionFx;  // inactive until used

    void OnTriggerEnter(Engine::Collider& other) override;
};
