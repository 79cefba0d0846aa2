/*
 * Stores a sphere's centre and radius, announces each accepted change through ShapeChanged, and
 * hands both out unscaled in LocalShape.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

void SphereCollider::SetCenter(const Vector3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z))
        throw std::invalid_argument("SphereCollider center must be finite");
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    // Zero passes, while NaN needs the isfinite test because NaN < 0 is false. A throw leaves the
    // old radius and announces nothing.
    if (!std::isfinite(radius) || radius < 0)
        throw std::invalid_argument("SphereCollider radius must be finite and not negative");
    radius_ = radius;
    ShapeChanged();
}

Collider::Shape SphereCollider::LocalShape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center_;
    s.radius = radius_;
    return s;
}

}  // namespace Engine
