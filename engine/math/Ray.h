// A half-line from an origin along a unit direction, in world units: what ray casts and
// camera picking take.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Vector3.h"

namespace Engine {

class Ray {
public:
    constexpr Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(Vector3 origin, Vector3 direction) : origin_(origin), direction_(direction.normalized()) {}

    constexpr Vector3 origin() const { return origin_; }
    void SetOrigin(Vector3 origin) { origin_ = origin; }
    constexpr Vector3 direction() const { return direction_; }
    void SetDirection(Vector3 direction) { direction_ = direction.normalized(); }

    // The point `distance` units along the ray.
    constexpr Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

    std::string ToString() const;  // "Origin: (x, y, z), Dir: (x, y, z)"

private:
    Vector3 origin_;
    Vector3 direction_ = Vector3::forward;
};

std::ostream& operator<<(std::ostream& out, const Ray& ray);

}  // namespace Engine
