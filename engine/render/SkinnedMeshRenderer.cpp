/*
 * Gives the world box of the held mesh, or a zero-size box at the object's position when there is
 * none.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/scene/GameObject.h"

namespace Engine {

Bounds SkinnedMeshRenderer::bounds() const {
    if (!mesh_) return Bounds(transform().position(), Vector3::zero);
    return TransformBounds(mesh_->bounds(), transform().localToWorldMatrix());
}

}  // namespace Engine
