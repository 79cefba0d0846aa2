// A 4x4 single-precision matrix for placements (object to world), views and projections.
// Stored column-major: m[col * 4 + row], the layout OpenGL takes as is. Points are
// columns multiplied on the right: M * v, and (A * B) * v applies B first.
//
// Projections produce OpenGL clip space (x, y, z each in -1..1 after the divide) from a
// view space that looks down -z. The world is left-handed and a camera looks down +z, so
// a view matrix is the camera's world-to-local matrix with z negated:
//   view = Matrix4x4::Scale({1, 1, -1}) * cameraLocalToWorld.inverse()
//
// == compares column by column, approximately (as Vector4 does).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

struct Matrix4x4 {
    float m[16] = {};  // column-major

    constexpr Matrix4x4() = default;
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    // Element access by row and column, 0..3 each (unchecked, like a raw array).
    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    // Checked row and column access: an index outside 0..3 throws std::out_of_range.
    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, Vector4 column);
    void SetRow(int index, Vector4 row);

    // The translation part (column 3).
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // The rotation of a placement matrix, scale removed.
    Quaternion rotation() const;
    // The lengths of the first three columns: the scale of a placement without shear.
    Vector3 lossyScale() const;

    // The inverse; the zero matrix when this one is singular (for instance a zero scale).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // Full transform of a point, with the perspective divide by w.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Transform of a point by the upper 3x4 part only: faster, right for placements.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Transform of a direction: rotation and scale, no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // Placement: scale first, then rotation, then translation.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Placement of an object at `from` whose forward points at `to` and whose up leans
    // toward `up` (as Quaternion::LookRotation). Not a view matrix: see above.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
    // OpenGL perspective projection; fovDegrees is the vertical field of view and aspect is
    // width / height. Throws std::invalid_argument for a field of view outside (0, 180), a
    // non-positive aspect, or near == far.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    // OpenGL orthographic projection of the box [left, right] x [bottom, top] x [-near, -far]
    // in view space. Throws std::invalid_argument when a pair of bounds coincides.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);

    std::string ToString() const;  // four rows, tab-separated, five decimals

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
};

inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                                               {0, 0, 0, 1}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix);

}  // namespace Engine

template <>
struct fmt::formatter<Engine::Matrix4x4> : fmt::formatter<std::string_view> {
    template <typename FormatContext>
    auto format(const Engine::Matrix4x4& matrix, FormatContext& ctx) const {
        return fmt::formatter<std::string_view>::format(matrix.ToString(), ctx);
    }
};
