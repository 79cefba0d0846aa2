/*
 * Holds the vector operations that guard against dividing by a tiny or zero length, plus the text
 * form that stream output shares.
 */
#include "engine/math/Vector4.h"

#include <ostream>

#include <fmt/format.h>

namespace Engine {

Vector4 Vector4::normalized() const {
    const float length = magnitude();
    return length > 1e-5f ? *this / length : zero;
}

std::string Vector4::ToString() const {
    return fmt::format("({:.2f}, {:.2f}, {:.2f}, {:.2f})", x, y, z, w);
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    const Vector4 delta = target - current;
    const float sqrDistance = delta.sqrMagnitude();
    // Equal points must return here even for a negative step, or the line below divides by zero. A
    // negative step otherwise moves away from the target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f &&
                                sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + delta / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 v, Vector4 onNormal) {
    const float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (2, 3, 0, 0) onto
    // (4, 0, 0, 0) scales it by 8 / 16, giving (2, 0, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

std::ostream& operator<<(std::ostream& out, Vector4 v) { return out << v.ToString(); }

}  // namespace Engine
