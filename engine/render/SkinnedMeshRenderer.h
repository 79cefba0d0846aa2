// A character's body: draws its own mesh (held here, not in a MeshFilter). Drawn rigid —
// at the object's transform, without bone deformation.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SkinnedMeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    Bounds bounds() const override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace Engine
