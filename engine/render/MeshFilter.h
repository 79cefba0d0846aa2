// The mesh a MeshRenderer on the same object draws. `sharedMesh` may be shared with other
// objects; `mesh()` gives this filter its own copy the first time it is asked (named
// "<name> Instance"), so that editing it changes only this object.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace Engine {

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This filter's own mesh: copies the shared one on first use, or makes an empty one.
    const std::shared_ptr<Mesh>& mesh();
    // Takes `mesh` as this filter's own.
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

}  // namespace Engine
