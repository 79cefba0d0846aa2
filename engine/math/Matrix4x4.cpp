/*
 * Builds, combines and takes apart 4x4 matrices. The placement factories all go through TRS, which
 * writes rotation, scale and translation straight into the elements, while the projection
 * factories check their arguments and then fill in a matrix whose other elements stay zero. The
 * inverse and the determinant share one set of 2x2 minors computed in double. The setters change
 * the object in place; the other operations return new values.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

#include <fmt/format.h>

namespace Engine {

namespace {

// Runs before the row and column accessors touch m, so a bad index throws without reading or
// changing an element.
void CheckIndex(int index) {
    if (index < 0 || index > 3) throw std::out_of_range("Matrix4x4 index out of range");
}

// The 2x2 minors of the top two rows (s) and the bottom two rows (c) that the determinant
// and the inverse are built from, in double so that placements of far-away objects keep
// their precision.
struct Minors {
    // The product of two floats is exact in double, so a minor rounds only in its subtraction.
    explicit Minors(const Matrix4x4& m) {
        const auto a = [&m](int row, int col) { return static_cast<double>(m(row, col)); };
        s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
        s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
        s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
        s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
        s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
        s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
        c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
        c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
        c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
        c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
        c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
        c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    }
    // Laplace expansion along the top two rows: an s minor is paired with the c minor of the two
    // remaining columns. For the identity s0 and c5 are 1 and the rest 0, giving 1.
    double Determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }

    // Declaration order matters: inverse unpacks these fields by position with a structured
    // binding, so reordering them would silently swap minors there.
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;
};

}  // namespace

Vector4 Matrix4x4::GetColumn(int index) const {
    CheckIndex(index);
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    CheckIndex(index);
    // A row is spread over the array in steps of four: row 1 is m[1], m[5], m[9], m[13].
    return {m[index], m[4 + index], m[8 + index], m[12 + index]};
}

void Matrix4x4::SetColumn(int index, Vector4 column) {
    CheckIndex(index);
    for (int row = 0; row < 4; ++row) (*this)(row, index) = column[row];
}

void Matrix4x4::SetRow(int index, Vector4 row) {
    CheckIndex(index);
    for (int col = 0; col < 4; ++col) (*this)(index, col) = row[col];
}

// Passes the z column as forward and the y column as up; LookRotation normalises both, which is
// what drops the scale. The x column is not read, so a mirrored x axis does not show in the
// result.
Quaternion Matrix4x4::rotation() const {
    return Quaternion::LookRotation(static_cast<Vector3>(GetColumn(2)),
                                    static_cast<Vector3>(GetColumn(1)));
}

// Lengths are never negative, so a scale of (-2, 1, 1) comes back as (2, 1, 1).
Vector3 Matrix4x4::lossyScale() const {
    return {static_cast<Vector3>(GetColumn(0)).magnitude(),
            static_cast<Vector3>(GetColumn(1)).magnitude(),
            static_cast<Vector3>(GetColumn(2)).magnitude()};
}

Matrix4x4 Matrix4x4::inverse() const {
    // The adjugate from the minors, over the determinant.
    const auto a = [this](int row, int col) { return static_cast<double>((*this)(row, col)); };
    const Minors minors(*this);
    const auto& [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = minors;
    const double det = minors.Determinant();
    // Only an exactly zero or non-finite determinant is turned away, so a small scale still
    // inverts: 0.001 on each axis gives about 1e-9, which passes.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    const double k = 1.0 / det;

    Matrix4x4 r;
    // Scales in double and narrows last. For a uniform scale of 2, c5 is 2 and det is 8, so
    // element (0, 0) becomes 2 * 2 / 8 = 0.5.
    const auto set = [&r, k](int row, int col, double value) {
        r(row, col) = static_cast<float>(value * k);
    };
    set(0, 0, a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3);
    set(0, 1, -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3);
    set(0, 2, a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3);
    set(0, 3, -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3);
    set(1, 0, -a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1);
    set(1, 1, a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1);
    set(1, 2, -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1);
    set(1, 3, a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1);
    set(2, 0, a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0);
    set(2, 1, -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0);
    set(2, 2, a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0);
    set(2, 3, -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0);
    set(3, 0, -a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0);
    set(3, 1, a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0);
    set(3, 2, -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0);
    set(3, 3, a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    }
    return r;
}

float Matrix4x4::determinant() const {
    return static_cast<float>(Minors(*this).Determinant());
}

// Compares exactly, stricter than the approximate ==, so a matrix multiplied by its own inverse
// can give false here through rounding alone.
bool Matrix4x4::isIdentity() const {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != identity.m[i]) return false;
    }
    return true;
}

// w comes from the bottom row: 1 for a TRS matrix, -z for one from Perspective. The point must not
// give a w of zero, since the components are divided by it.
Vector3 Matrix4x4::MultiplyPoint(Vector3 point) const {
    const Vector4 v = *this * Vector4{point, 1.0f};
    return {v.x / v.w, v.y / v.w, v.z / v.w};
}

// The rotation must have unit length, because the element formulas hold only then and nothing
// normalises it here. Multiplying a whole column by one scale component is what applies scale
// before rotation. A quarter turn about y has y = w = 0.7071, so column 2 becomes (1, 0, 0) *
// scale.z: forward swings to +x.
Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    const Quaternion q = rotation;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r(0, 0) = (1.0f - 2.0f * (yy + zz)) * scale.x;
    r(1, 0) = 2.0f * (xy + wz) * scale.x;
    r(2, 0) = 2.0f * (xz - wy) * scale.x;
    r(0, 1) = 2.0f * (xy - wz) * scale.y;
    r(1, 1) = (1.0f - 2.0f * (xx + zz)) * scale.y;
    r(2, 1) = 2.0f * (yz + wx) * scale.y;
    r(0, 2) = 2.0f * (xz + wy) * scale.z;
    r(1, 2) = 2.0f * (yz - wx) * scale.z;
    r(2, 2) = (1.0f - 2.0f * (xx + yy)) * scale.z;
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    r(3, 3) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    return TRS(offset, Quaternion::identity, Vector3::one);
}

Matrix4x4 Matrix4x4::Rotate(Quaternion rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    return TRS(Vector3::zero, Quaternion::identity, scale);
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // Written as a negated range test so that NaN is rejected too.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f)) {
        throw std::invalid_argument("Perspective: field of view must be in (0, 180)");
    }
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        throw std::invalid_argument("Perspective: aspect must be positive");
    }
    if (zNear == zFar) throw std::invalid_argument("Perspective: near and far must differ");
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With near 1 and far 3 this row holds -2 and -3: z = -1 gives 2 - 3 = -1 over w = 1, and z =
    // -3 gives 6 - 3 = 3 over w = 3, so the depths land on -1 and 1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = 2.0f * zFar * zNear / depth;
    // Makes w equal to -z, so the divide shrinks distant points; element (3, 3) has to stay zero
    // for that.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    if (left == right || bottom == top || zNear == zFar) {
        throw std::invalid_argument("Ortho: opposite bounds must differ");
    }
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    // Shifts the centre of the box to 0 after scaling. For left 0 and right 800 the factor is
    // 0.0025 and the shift -1, so x = 800 lands on 1.
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    r(3, 3) = 1.0f;
    return r;
}

std::string Matrix4x4::ToString() const {
    std::string text;
    for (int row = 0; row < 4; ++row) {
        text += fmt::format("{:.5f}\t{:.5f}\t{:.5f}\t{:.5f}\n", (*this)(row, 0), (*this)(row, 1),
                            (*this)(row, 2), (*this)(row, 3));
    }
    return text;
}

// Writes into a separate matrix, so a and b may be the same object.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                          a(row, 3) * b(3, col);
        }
    }
    return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int col = 0; col < 4; ++col) {
        if (!(a.GetColumn(col) == b.GetColumn(col))) return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix) {
    return out << matrix.ToString();
}

}  // namespace Engine
