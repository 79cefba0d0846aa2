/*
 * Works out the world-space box around the living particles of the ParticleSystem beside it,
 * afresh on each call.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace Engine {

Bounds ParticleSystemRenderer::bounds() const {
    const auto* system = GetComponent<ParticleSystem>();
    if (!system || system->particles().empty()) return Bounds(transform().position(), Vector3::zero);
    const bool local = system->main.simulationSpace == ParticleSystem::SimulationSpace::Local;
    const Matrix4x4 toWorld = local ? transform().localToWorldMatrix() : Matrix4x4::identity;
    // Starting at the first particle keeps the world origin out of the box when the effect is far
    // from it.
    Bounds box(toWorld.MultiplyPoint3x4(system->particles()[0].position), Vector3::zero);
    for (const auto& p : system->particles()) {
        Bounds one(toWorld.MultiplyPoint3x4(p.position), Vector3::one * p.size);
        box.Encapsulate(one);
    }
    return box;
}

}  // namespace Engine
