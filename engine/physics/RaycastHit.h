// What a ray cast found: the point where the ray met the collider, the surface normal
// there, the distance along the ray (world units) and the collider. The collider is held
// weakly: it reads as null once destroyed.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Ref.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

class RaycastHit {
public:
    RaycastHit() = default;
    RaycastHit(Vector3 point, Vector3 normal, float distance, Collider* collider);

    Vector3 point() const { return point_; }
    Vector3 normal() const { return normal_; }
    float distance() const { return distance_; }
    Collider* collider() const { return collider_.Get(); }
    // The collider's transform, and the rigid body it moves with; null without a collider.
    Transform* transform() const;
    Rigidbody* rigidbody() const;

private:
    Vector3 point_;
    Vector3 normal_;
    float distance_ = 0;
    Ref<Collider> collider_;
};

}  // namespace Engine
