// Draws the particles of the ParticleSystem on the same object as camera-facing quads
// (each particle's size across, its colour over the material's).
#pragma once

#include "engine/render/Renderer.h"

namespace Engine {

class ParticleSystemRenderer : public Renderer {
public:
    // Around the living particles, each grown by its size; a zero box at the object for none.
    Bounds bounds() const override;
};

}  // namespace Engine
