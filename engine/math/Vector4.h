// A four-component single-precision vector: homogeneous points (w = 1) and directions
// (w = 0), matrix rows and columns, shader parameters.
//
// == and != compare approximately: equal when the squared distance is below 1e-10.
#pragma once

#include <cmath>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0, so this makes a direction; a point needs the four-part constructor with w =
    // 1.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Lifting with w = 0 is lossless; dropping components is explicit.
    constexpr Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT(google-explicit-constructor)
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3). A projected
    // point needs its divide first.
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    explicit constexpr operator Vector2() const { return {x, y}; }

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    // A switch over named members, unlike pointer arithmetic from x, also works in constant
    // expressions. The reference lets callers write a component through its index.
    constexpr float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: throw std::out_of_range("Vector4 index out of range");
        }
    }
    // The cast only lets the const form reuse the switch above; the component is returned as a
    // copy and nothing is written.
    constexpr float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // w counts like the rest: the point (3, 0, 4, 1) gives 26, not 25. Components beyond about
    // 1.8e19 overflow the square to infinity.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    // Unit vector in the same direction; zero when the length is 1e-5 or less.
    Vector4 normalized() const;
    // A vector at or below the length cutoff becomes zero, so its direction is lost for good.
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX, y = newY, z = newZ, w = newW;
    }

    std::string ToString() const;  // "(x.xx, y.yy, z.zz, w.ww)"

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    // The compound operators go through the binary ones, which keeps the arithmetic in one place.
    // The operand is a copy, so v -= v works too.
    constexpr Vector4& operator+=(Vector4 v) { return *this = *this + v; }
    constexpr Vector4& operator-=(Vector4 v) { return *this = *this - v; }
    constexpr Vector4& operator*=(float s) { return *this = *this * s; }
    constexpr Vector4& operator/=(float s) { return *this = *this / s; }
    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator*(Vector4 v, float s) {
        return {v.x * s, v.y * s, v.z * s, v.w * s};
    }
    friend constexpr Vector4 operator*(float s, Vector4 v) { return v * s; }
    // Does not test s: dividing by 0 gives infinities, or NaN for components that are 0, so
    // normalized() and MoveTowards() check the length before they divide.
    friend constexpr Vector4 operator/(Vector4 v, float s) {
        return {v.x / s, v.y / s, v.z / s, v.w / s};
    }
    // The tolerance is a distance of 1e-5 and is not transitive: with x at 0, 6e-6 and 1.2e-5,
    // each neighbouring pair is equal but the ends are not. That rules it out for hashing or
    // ordered keys.
    friend constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static constexpr float Dot(Vector4 a, Vector4 b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Two points with w = 1 cancel in w and give the plain 3D distance; a point against a
    // direction adds 1 under the root.
    static float Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15, where Lerp stops at 10.
    // Rounding can leave the result at t = 1 slightly off b.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static Vector4 Project(Vector4 v, Vector4 onNormal);
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Works per component, so the result may equal neither input: (1, 5, 0, 0) and (3, 2, 0, 0)
    // give (1, 2, 0, 0). Start a running minimum from positiveInfinity, and a running maximum from
    // negativeInfinity.
    static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }
};

// inline gives the constants one definition across all the sources that include this header.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

std::ostream& operator<<(std::ostream& out, Vector4 v);

}  // namespace Engine

// Parsing is inherited from the string_view formatter, so a format spec applies to the whole text:
// {:>40} pads it on the left, and {:.3} cuts it to three characters instead of setting the
// decimals.
template <>
struct fmt::formatter<Engine::Vector4> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(const Engine::Vector4& v, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(v.ToString(), ctx);
    }
};
