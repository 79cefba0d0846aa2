/*
 * Forwards static ray casts and physics settings to the PhysicsWorld system of whichever world is
 * current when the call is made, and keeps no state of its own. The Raycast overloads differ only
 * in how they take the ray and the hit: all end in the same PhysicsWorld::Raycast, with a null hit
 * pointer when the caller wants just a yes or no.
 */
#include "engine/physics/Physics.h"

#include "engine/scene/World.h"

namespace Engine {

namespace {
// Looked up afresh on each call, so after a change of the current world the next call already
// reaches the new one.
PhysicsWorld& Current() {
    return World::Current().System<PhysicsWorld>();
}
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Current().Raycast(ray, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Current().Raycast(ray, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return Current().Raycast(Ray(origin, direction), &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return Current().Raycast(Ray(origin, direction), nullptr, maxDistance, layerMask, triggers);
}

Vector3 Physics::gravity() {
    return Current().gravity();
}
void Physics::SetGravity(const Vector3& gravity) {
    Current().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() {
    return Current().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
    Current().SetQueriesHitTriggers(hit);
}
bool Physics::autoSyncTransforms() {
    return Current().autoSyncTransforms();
}
void Physics::SetAutoSyncTransforms(bool sync) {
    Current().SetAutoSyncTransforms(sync);
}
void Physics::SyncTransforms() {
    Current().SyncTransforms();
}

}  // namespace Engine
