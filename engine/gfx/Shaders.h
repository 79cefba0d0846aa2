// The renderer's two GPU programs, written once for GL 3.3 core and GLES 3:
//   Surface — everything seen: a base colour times a texture times the vertex colour,
//     lit by the ambient colour and one directional light with its shadow map (or not
//     lit at all), plus emission, then linear fog. Meshes, ribbons, particles and the
//     UI all draw with it, each with a build of the fragment source holding only the
//     features it uses (see the source).
//   Depth — the shadow pass: depth from the light only.
// Uniforms are named u_*, vertex inputs a_*; a body's placement (a_model, a_normalMatrix)
// comes per instance, so repeated meshes draw in one call. See the sources.
#pragma once

namespace Engine::Shaders {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

}  // namespace Engine::Shaders
