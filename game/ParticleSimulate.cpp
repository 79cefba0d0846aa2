/*
 * Steps the referenced effect by hand once in each Update.
 */
#include "game/ParticleSimulate.h"

#include "engine/scene/Time.h"

void ParticleSimulate::Update() {
    if (particleSystem) particleSystem->Simulate(Engine::Time::unscaledDeltaTime(), true, false);
}
