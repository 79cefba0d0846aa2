/*
 * Follows a hit to its collider's transform and body, reading the weak reference once per call, so
 * a default-made hit or a destroyed collider gives null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace Engine {

RaycastHit::RaycastHit(Vector3 point, Vector3 normal, float distance, Collider* collider)
    : point_(point), normal_(normal), distance_(distance), collider_(collider) {}

Transform* RaycastHit::transform() const {
    Collider* c = collider();
    return c ? &c->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider();
    return c ? c->attachedRigidbody() : nullptr;
}

}  // namespace Engine
