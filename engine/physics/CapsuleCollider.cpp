/*
 * Stores a capsule's measurements in local space. Each setter validates before it assigns, so a
 * throw keeps the old value, and then calls ShapeChanged(); LocalShape() packs the values for the
 * base class to scale and place.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

void CapsuleCollider::SetCenter(const Vector3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
        throw std::invalid_argument("CapsuleCollider center must be finite");
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0)
        throw std::invalid_argument("CapsuleCollider radius must be finite and not negative");
    radius_ = radius;
    ShapeChanged();
}

// Not checked against the radius, so the two can be set in any order; ComputeWorldShape() raises a
// short height to the diameter.
void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height) || height < 0)
        throw std::invalid_argument("CapsuleCollider height must be finite and not negative");
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // The value later indexes the components of the scale and axis vectors, hence the strict
    // range.
    if (direction < 0 || direction > 2)
        throw std::invalid_argument("CapsuleCollider direction must be 0, 1 or 2");
    direction_ = direction;
    ShapeChanged();
}

Collider::Shape CapsuleCollider::LocalShape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = center_;
    s.radius = radius_;
    s.height = height_;
    s.direction = direction_;
    return s;
}

}  // namespace Engine
