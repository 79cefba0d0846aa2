/*
 * Replaces a shared mesh with a private copy on first request, using owned_ to remember that later
 * requests can return it unchanged.
 */
#include "engine/render/MeshFilter.h"

namespace Engine {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owned_ = false;
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
    if (!owned_) {
        if (mesh_) {
            auto copy = std::make_shared<Mesh>(*mesh_);
            copy->SetName(mesh_->name() + " Instance");
            mesh_ = std::move(copy);
        } else {
            mesh_ = std::make_shared<Mesh>();
        }
        owned_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    // Null counts as not owned, so the next mesh() call makes an empty mesh instead of returning
    // null.
    owned_ = mesh_ != nullptr;
}

}  // namespace Engine
