/*
 * Holds the GLSL bodies for drawing the scene and for filling its shadow map. The depth pair
 * renders through u_lightViewProj, and the surface pair projects the same world position through
 * that matrix and compares the result with the stored depth, so both passes must be given the same
 * one. The bodies have no version line; ShaderProgram puts the prelude in front. Fog grows
 * linearly with distance from the camera: with a start of 10 and an end of 50, a point 30 away is
 * mixed half and half with the fog colour.
 */
#include "engine/gfx/Shaders.h"

namespace Engine::Shaders {

// The * 0.5 + 0.5 takes the light's clip range of -1 to 1 into the 0 to 1 of texture coordinates
// and depth, so a clip x of -0.5 becomes 0.25. There is no division by w, so a perspective light
// matrix would misplace the shadows. The a_ names must match those ShaderProgram binds to its
// fixed slots.
const char* const kSurfaceVertex = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
in vec4 a_color;
in mat4 a_model;         // per instance (a constant for ribbons, particles and the UI)
in mat3 a_normalMatrix;  // the model's inverse transpose
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shadow;  // where in the shadow map (x, y in [0, 1]) and its depth there
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = a_normalMatrix * a_normal;
    v_uv = a_uv;
    v_color = a_color;
    // The light's projection is orthographic (w = 1): the map's coordinates are linear
    // across a triangle, so they are made here once per vertex.
    v_shadow = (u_lightViewProj * world).xyz * 0.5 + 0.5;
    gl_Position = u_viewProj * world;
}
)";

// Built for each set of features a draw uses, given as lines before it: LIT (0, 1),
// SHADOWS (0, 1; with LIT only), TEXTURED (0: white) and FOG (0, 1).
// A software rasteriser runs both sides of every branch, so what a draw does not use is
// left out rather than switched off.
const char* const kSurfaceFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shadow;
uniform vec4 u_baseColor;
uniform vec4 u_emission;
#if TEXTURED
uniform sampler2D u_baseMap;
#endif
#if LIT
uniform vec3 u_toLight;     // unit vector towards the light
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
#endif
#if FOG
uniform vec3 u_cameraPos;
uniform vec3 u_fog;         // start, end
uniform vec3 u_fogColor;
#endif
out vec4 o_color;

#if LIT && SHADOWS > 0
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowBias;

float Shadow(float ndl) {
    vec3 p = v_shadow;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Steeper surfaces need a larger bias against acne.
    float bias = u_shadowBias * (1.0 + 2.0 * (1.0 - ndl));
    float z = p.z - bias;
    // One filtered tap: the four nearest texels compared and blended by where p lies
    // among them. The map has about a texel per scene pixel, so the edge blends over
    // about a pixel.
    return texture(u_shadowMap, vec3(p.xy, z));
}
#endif

void main() {
#if TEXTURED
    vec4 base = u_baseColor * texture(u_baseMap, v_uv) * v_color;
#else
    vec4 base = u_baseColor * v_color;
#endif
    vec3 color = base.rgb;
#if LIT
    vec3 n = dot(v_normal, v_normal) > 1e-10 ? normalize(v_normal) : vec3(0.0, 1.0, 0.0);
    float ndl = max(dot(n, u_toLight), 0.0);
#if SHADOWS > 0
    color = base.rgb * (u_ambient + u_lightColor * ndl * Shadow(ndl));
#else
    color = base.rgb * (u_ambient + u_lightColor * ndl);
#endif
#endif
    color += u_emission.rgb;
#if FOG
    float f = clamp((length(v_world - u_cameraPos) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
    color = mix(color, u_fogColor, f);
#endif
    o_color = vec4(color, base.a);
}
)";

// Uses only the position and the model matrix, under the same input names as the surface shader,
// so one vertex layout suits both passes.
const char* const kDepthVertex = R"(
in vec3 a_position;
in mat4 a_model;
uniform mat4 u_lightViewProj;
void main() {
    gl_Position = u_lightViewProj * a_model * vec4(a_position, 1.0);
}
)";

// The colour is a constant; the useful result is the depth, which the rasteriser takes from
// gl_Position because nothing here writes gl_FragDepth.
const char* const kDepthFragment = R"(
out vec4 o_color;
void main() {
    o_color = vec4(1.0);
}
)";

}  // namespace Engine::Shaders
