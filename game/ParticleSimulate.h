// Drives a particle effect (and its child effects) on real time, so that it keeps moving
// in slow motion and while the game's time is stopped.
#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class ParticleSimulate : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> particleSystem;  // nothing is driven while unset

protected:
    // Each frame, by the unscaled frame time, without restarting the effect.
    void Update() override;
};
