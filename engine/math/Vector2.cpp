/*
 * Computes lengths, steps and angles of 2-D vectors and formats them as text. MoveTowards and
 * ClampMagnitude compare squared lengths and take a root only when they must rescale.
 */
#include "engine/math/Vector2.h"

#include <ostream>

#include <fmt/format.h>

namespace Engine {

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero;
}

std::string Vector2::ToString() const { return fmt::format("({:.2f}, {:.2f})", x, y); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 delta = target - current;
    const float sqrDistance = delta.sqrMagnitude();
    // The zero test also catches a negative step taken at the target, which would otherwise divide
    // zero by zero. Elsewhere a negative step moves away from the target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f &&
                                sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    const float angle = Angle(from, to);
    // The 2-D cross product gives the sign: (1, 0) to (0, -1) yields -1, hence -90.
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    const float sqrLength = v.sqrMagnitude();
    if (sqrLength <= maxLength * maxLength) return v;
    return v / std::sqrt(sqrLength) * maxLength;
}

std::ostream& operator<<(std::ostream& out, Vector2 v) { return out << v.ToString(); }

}  // namespace Engine
