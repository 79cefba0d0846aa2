// Draws the mesh of the MeshFilter on the same object with the renderer's materials.
#pragma once

#include "engine/render/Renderer.h"

namespace Engine {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    // The filter's mesh bounds in world space; a zero box at the object without a mesh.
    Bounds bounds() const override;
};

}  // namespace Engine
