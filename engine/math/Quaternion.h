// A unit quaternion: an orientation or a rotation in the left-handed world (x right, y up,
// z forward). Angles at the interface are in degrees. A positive angle turns clockwise as
// seen from the tip of the axis looking back at the origin: Euler(0, 90, 0) turns forward
// to right, and Euler(90, 0, 0) turns forward to down.
//
// Euler angles apply about z first, then x, then y (q = qy * qx * qz), so a yaw turns an
// already pitched and rolled object. eulerAngles() gives each angle in [0, 360).
//
// q * p applies p first, then q. == compares rotations approximately: q and -q are the same
// rotation, and rotations within about 0.16 degrees of each other compare equal.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/math/Vector3.h"

namespace Engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;  // a default quaternion is the identity, not the zero quaternion

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Rotation about z by `z`, then about x by `x`, then about y by `y` degrees.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // The Euler angles of this rotation in degrees, each in [0, 360). At the poles (pitch of
    // +-90) yaw and roll turn about the same axis; z is then 0 and y carries the turn.
    Vector3 eulerAngles() const;
    void SetEulerAngles(Vector3 euler) { *this = Euler(euler); }

    // Rotation by `angle` degrees about `axis`; identity for a zero axis.
    static Quaternion AngleAxis(float angle, Vector3 axis);
    // The angle in degrees (0 to 360) and unit axis of this rotation; for the identity the
    // axis is right.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // Orientation whose forward is `forward` and whose up lies in the plane of forward and
    // `up`. Identity for a zero forward; when up is parallel to forward the roll is the one
    // of the shortest turn from world forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up);
    // Shortest rotation turning direction `from` into direction `to`. For opposite
    // directions, a half turn about an axis perpendicular to `from`. Identity if either is
    // zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Spherical interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the shorter arc; cheaper, not constant speed.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns `from` toward `to` by at most maxDegreesDelta, never past it.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // The inverse rotation (the conjugate, scaled for non-unit input).
    static Quaternion Inverse(Quaternion q);
    // The angle in degrees (0 to 180) of the rotation that takes a to b.
    static float Angle(Quaternion a, Quaternion b);
    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Unit-length copy; identity for a (nearly) zero quaternion.
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    std::string ToString() const;  // "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)"

    // Composition: (a * b) * v == a * (b * v).
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    Quaternion& operator*=(Quaternion q) { return *this = *this * q; }
    // Rotates a point or direction.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        // v' = v + 2w (u x v) + 2 u x (u x v), u the vector part.
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = 2.0f * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    friend bool operator==(Quaternion a, Quaternion b);
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

std::ostream& operator<<(std::ostream& out, Quaternion q);

}  // namespace Engine

template <>
struct fmt::formatter<Engine::Quaternion> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(const Engine::Quaternion& q, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(q.ToString(), ctx);
    }
};
