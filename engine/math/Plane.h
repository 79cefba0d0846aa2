// A plane in world space: the points p with Dot(normal, p) + distance == 0, where
// normal has unit length. The side the normal points to is the positive side.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Plane {
    Vector3 normal;         // unit length, set through the constructors
    float distance = 0.0f;  // signed distance from the plane to the origin, along normal

    constexpr Plane() = default;
    // The plane through `point` facing `normal` (normalised here).
    Plane(Vector3 normal_, Vector3 point);
    Plane(Vector3 normal_, float distance_);
    // The plane through three points; the normal follows Cross(b - a, c - a).
    Plane(Vector3 a, Vector3 b, Vector3 c);

    // Signed distance from the plane to `point`: positive on the normal's side.
    constexpr float GetDistanceToPoint(Vector3 point) const {
        return Vector3::Dot(normal, point) + distance;
    }
    // True on the positive side (points on the plane count as not).
    constexpr bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    constexpr bool SameSide(Vector3 a, Vector3 b) const { return GetSide(a) == GetSide(b); }
    constexpr Vector3 ClosestPointOnPlane(Vector3 point) const {
        return point - normal * GetDistanceToPoint(point);
    }
    constexpr Plane flipped() const { return Plane(-normal, -distance, 0); }
    constexpr void Flip() { *this = flipped(); }
    // Moves the plane by `translation`.
    constexpr void Translate(Vector3 translation) {
        distance -= Vector3::Dot(normal, translation);
    }

    // Whether the ray meets the plane ahead of its origin. `enter` is the distance along
    // the ray to the plane: negative when the plane lies behind (and the result false),
    // 0 when the ray runs parallel to it.
    bool Raycast(const Ray& ray, float& enter) const;

    std::string ToString() const;  // "(normal:(x, y, z), distance:d)"

private:
    // Takes the values as they are, for flipped().
    constexpr Plane(Vector3 unitNormal, float d, int) : normal(unitNormal), distance(d) {}
};

std::ostream& operator<<(std::ostream& out, const Plane& plane);

}  // namespace Engine
