// The physics facade: ray casts and settings of the current world's physics
// (PhysicsWorld.h has the rules). Layer masks as in LayerMask.h; distances in world units.
//
//   RaycastHit hit;
//   if (Physics::Raycast(camera.ScreenPointToRay(Input::mousePosition()), hit, 100, 1 << 8))
//       Use(hit.point());
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

// Holds no data and can't be instantiated. Its settings live in the current PhysicsWorld, so a
// value set here does not carry over to another world.
class Physics {
public:
    Physics() = delete;
    using QueryTriggerInteraction = PhysicsWorld::QueryTriggerInteraction;

    // Has the bit of each layer from 0 to 31 set; a mask for layer 8 alone is 1 << 8, or 256.
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = AllLayers;

    // An infinite maxDistance is allowed, because the world shortens the ray to the reach of its
    // own bounds. The hit is written only when the result is true and keeps its old contents on a
    // miss.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    // Needed before a ray cast when autoSyncTransforms is off and transforms have been moved since
    // the last step.
    static void SyncTransforms();
};

}  // namespace Engine
