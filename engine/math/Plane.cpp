/*
 * Builds planes with a unit normal, on which the point-distance arithmetic relies, and intersects
 * them with rays.
 */
#include "engine/math/Plane.h"

#include <cmath>
#include <ostream>

#include <fmt/format.h>

namespace Engine {

// normal is declared before distance, so it is already normalised when distance is computed from
// it.
Plane::Plane(Vector3 normal_, Vector3 point)
    : normal(normal_.normalized()), distance(-Vector3::Dot(normal, point)) {}

Plane::Plane(Vector3 normal_, float distance_) : normal(normal_.normalized()), distance(distance_) {}

Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).normalized()), distance(-Vector3::Dot(normal, a)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Vector3::Dot(ray.direction(), normal);
    const float toPlane = -Vector3::Dot(ray.origin(), normal) - distance;
    if (std::fabs(along) < 1e-12f) {
        enter = 0.0f;
        return false;
    }
    // From y = 2 straight down onto the plane y = 0: -2 / -1 = 2.
    enter = toPlane / along;
    return enter > 0.0f;
}

std::string Plane::ToString() const {
    return fmt::format("(normal:{}, distance:{:.2f})", normal.ToString(), distance);
}

std::ostream& operator<<(std::ostream& out, const Plane& plane) { return out << plane.ToString(); }

}  // namespace Engine
