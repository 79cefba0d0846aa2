// Registers the render types with the resource and template machinery: the Material
// loader, and the template settings of MeshFilter, MeshRenderer, SkinnedMeshRenderer,
// LineRenderer, TrailRenderer, ParticleSystem and Light. Call once at start-up;
// repeating is harmless.
#pragma once

namespace Engine {

void RegisterRenderTypes();

}  // namespace Engine
