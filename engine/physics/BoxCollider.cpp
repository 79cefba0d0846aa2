/*
 * Checks and stores a box's centre and size, reports each accepted change through ShapeChanged(),
 * and hands both values to the base class unscaled through LocalShape().
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void BoxCollider::SetCenter(const Vector3& center) {
    if (!Finite(center)) throw std::invalid_argument("BoxCollider center must be finite");
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    // The finite test is needed because NaN passes every < 0 comparison. Zero is allowed, and a
    // throw leaves the old size in place.
    if (!Finite(size) || size.x < 0 || size.y < 0 || size.z < 0)
        throw std::invalid_argument("BoxCollider size must be finite and not negative");
    size_ = size;
    ShapeChanged();
}

Collider::Shape BoxCollider::LocalShape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center_;
    s.size = size_;
    return s;
}

}  // namespace Engine
