// Registers the render types with the resource and template machinery. Call once at
// start-up; repeating is harmless.
//
// Assets: Material (".json", the form in Material.h) and RenderPreset (a data asset,
// {"type": "RenderPreset", "name": …, "mainLightShadowmapResolution": 2048,
// "msaaSampleCount": 1, "renderScale": 1}).
// Components and their settings (colours as in FieldReader.h, enums by name):
//   MeshFilter          "mesh": a primitive ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad")
//   every renderer      "material", "materials" (assets), "shadowCastingMode"
//                       ("Off", "On", "TwoSided", "ShadowsOnly"), "receiveShadows"
//   MeshRenderer        —
//   SkinnedMeshRenderer "mesh": a primitive
//   LineRenderer        "positions", "startWidth", "endWidth", "widthMultiplier",
//                       "startColor", "endColor", "useWorldSpace", "loop"
//   TrailRenderer       "time", "emitting", "minVertexDistance", the widths and colours
//   ParticleSystem      "main", "emission" (with "bursts"), "shape" — the module fields
//                       by their names in ParticleSystem.h — and "randomSeed"
//   ParticleSystemRenderer —
//   Light               "lightType" ("Directional", "Point"), "color", "intensity", "range",
//                       "shadows" ("None", "Hard", "Soft")
#pragma once

namespace Engine {

void RegisterRenderTypes();

}  // namespace Engine
