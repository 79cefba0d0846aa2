/*
 * Works out the world-space box from the mesh's stored bounds and the current transform on each
 * call, so nothing is cached.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/scene/GameObject.h"

namespace Engine {

Bounds MeshRenderer::bounds() const {
    const auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Bounds(transform().position(), Vector3::zero);
    return TransformBounds(filter->sharedMesh()->bounds(), transform().localToWorldMatrix());
}

}  // namespace Engine
