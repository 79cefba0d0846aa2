/*
 * Checks 4x4 matrices from storage up to projection, mostly by comparing a matrix result with the
 * same result reached another way, such as quaternion and vector arithmetic or a product of
 * simpler matrices. Shared placements feed the composition and inverse tests. The projection tests
 * pin the conventions callers depend on: view space looks down -z, clip depth runs from -1 at the
 * near plane to 1 at the far plane, and objects face +z, so a view matrix has to flip z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/math/Matrix4x4.h"
#include "support/Near.h"

using namespace Engine;

using Support::IsNear;

namespace {

constexpr float nearTolerance = 1e-4f;
constexpr float matrixTolerance = 1e-5f;

struct Placement {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// These range from the identity through uneven scale to a tiny scale combined with a large offset,
// which strains float precision most.
const Placement kPlacements[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 0.5f, 100}, {30, -45, 170}, {2, 0.5f, 3}},
    {{1000, -2000, 50}, {90, 10, 0}, {0.01f, 0.01f, 0.01f}},
    {{0, 1, 0}, {-20, 200, 45}, {-1, 1, 1}},  // mirrored
};

}  // namespace

TEST(Matrix4x4, StorageIsColumnMajorWithRowColumnAccess) {
    const Matrix4x4 m = Matrix4x4::Translate({7, 8, 9});
    EXPECT_EQ(m(0, 3), 7.0f);
    EXPECT_EQ(m(2, 3), 9.0f);
    // The flat index is column * 4 + row, so (0, 3) is 12 and (2, 3) is 14.
    EXPECT_EQ(m.m[12], 7.0f);  // the translation sits in the last column
    EXPECT_EQ(m.m[14], 9.0f);
    EXPECT_EQ(m.GetColumn(3), Vector4(7, 8, 9, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 7));
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
    EXPECT_THAT(m.GetPosition(), IsNear(Vector3{7, 8, 9}, nearTolerance));
    // Valid indices are 0 to 3; the accessors throw outside that range.
    EXPECT_THROW(m.GetColumn(4), std::out_of_range);
    EXPECT_THROW(m.GetRow(-1), std::out_of_range);

    Matrix4x4 n = Matrix4x4::identity;
    n.SetRow(1, {1, 2, 3, 4});
    // Runs after SetRow, so the shared element (1, 0) changes from 1 to 6 while the rest of row 1
    // keeps 2, 3, 4.
    n.SetColumn(0, {5, 6, 7, 8});
    EXPECT_EQ(n(1, 0), 6.0f);
    EXPECT_EQ(n(1, 3), 4.0f);
    // Rows of n become the columns of its transpose.
    EXPECT_THAT(
        n.transpose(),
        IsNear(Matrix4x4{{5, 0, 0, 0}, {6, 2, 3, 4}, {7, 0, 1, 0}, {8, 0, 0, 1}}, matrixTolerance));
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::Message() << p.position << p.euler << p.scale);
        const Quaternion q = Quaternion::Euler(p.euler);
        const Matrix4x4 m = Matrix4x4::TRS(p.position, q, p.scale);
        const Vector3 v{0.5f, -1, 2};
        // Looser than the vector check below, because near 2000 neighbouring floats are already
        // about 1.2e-4 apart.
        EXPECT_THAT(m.MultiplyPoint3x4(v),
                    IsNear(p.position + q * Vector3::Scale(p.scale, v), 1e-3f));
        // Directions ignore the translation, so the position is absent from the expected value.
        EXPECT_THAT(m.MultiplyVector(v), IsNear(q * Vector3::Scale(p.scale, v), nearTolerance));
        EXPECT_THAT(m, IsNear(Matrix4x4::Translate(p.position) * Matrix4x4::Rotate(q) *
                                  Matrix4x4::Scale(p.scale),
                              1e-4f));
        // Rotation and translation leave volume unchanged, so only the scales count: 2 * 0.5 * 3
        // gives 3, and the mirrored placement gives -1.
        EXPECT_NEAR(m.determinant(), p.scale.x * p.scale.y * p.scale.z, 1e-4f);
    }
}

TEST(Matrix4x4, InverseRoundTripsPlacements) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::Message() << p.position << p.euler << p.scale);
        const Matrix4x4 m = Matrix4x4::TRS(p.position, Quaternion::Euler(p.euler), p.scale);
        const Matrix4x4 inv = m.inverse();
        EXPECT_THAT(m * inv, IsNear(Matrix4x4::identity, 1e-4f));
        EXPECT_THAT(inv * m, IsNear(Matrix4x4::identity, 1e-4f));
        const Vector3 point{3, -4, 5};
        // Undoing a scale of 0.01 multiplies rounding errors in the moved point by 100, hence the
        // wider tolerance.
        EXPECT_THAT(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(point)), IsNear(point, 2e-3f));
    }
}

TEST(Matrix4x4, InverseOfAGeneralMatrixAndOfASingularOne) {
    // No zero elements, so every cofactor term counts.
    const Matrix4x4 general{{2, 1, 1, 0.5f}, {1, 3, 0.5f, 1}, {0.5f, 1, 4, 1}, {1, 2, 0.25f, 2}};
    EXPECT_THAT(general * general.inverse(), IsNear(Matrix4x4::identity, 1e-5f));
    // A zero scale collapses space: no inverse, and the zero matrix says so.
    const Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 0, 1});
    EXPECT_EQ(flat.determinant(), 0.0f);
    // A tolerance of 0 demands exact zeros, so callers can recognise the singular case.
    EXPECT_THAT(flat.inverse(), IsNear(Matrix4x4::zero, 0.0f));
}

TEST(Matrix4x4, MultiplicationAppliesTheRightOperandFirst) {
    // With b first, p becomes (2, 2, 7) before a turns and shifts it. In the other order b would
    // also double a's offset.
    const Matrix4x4 a = Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 90, 0), Vector3::one);
    const Matrix4x4 b = Matrix4x4::TRS({0, 0, 5}, Quaternion::identity, {2, 2, 2});
    const Vector3 p{1, 1, 1};
    EXPECT_THAT((a * b).MultiplyPoint3x4(p),
                IsNear(a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)), nearTolerance));
    const Vector4 h{1, 1, 1, 1};
    EXPECT_EQ((a * b) * h, a * (b * h));
}

TEST(Matrix4x4, MultiplyPointDividesByWAndMultiplyPoint3x4DoesNot) {
    // For a placement w stays 1 and both agree.
    const Matrix4x4 placement = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(15, 25, 35), {2, 1, 1});
    const Vector3 p{-1, 4, 2};
    EXPECT_THAT(placement.MultiplyPoint(p), IsNear(placement.MultiplyPoint3x4(p), nearTolerance));
    // A projection makes w the view depth; only MultiplyPoint gives the divided result.
    const Matrix4x4 projection = Matrix4x4::Perspective(90, 1, 1, 100);
    const Vector3 viewPoint{2, 2, -2};
    EXPECT_THAT(projection.MultiplyPoint(viewPoint),
                IsNear(Vector3{1, 1, projection.MultiplyPoint3x4(viewPoint).z / 2}, nearTolerance));
    EXPECT_THAT(projection.MultiplyPoint3x4(viewPoint),
                IsNear(Vector3{2, 2, projection.MultiplyPoint3x4(viewPoint).z}, nearTolerance));
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumOntoOpenGlClipSpace) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 50;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the frustum height at distance 1, about 0.577 here. At depth 10 the top edge is near
    // 5.77 and, with aspect 2, the right edge near 11.55.
    const float t = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // View space looks down -z.
    EXPECT_THAT(p.MultiplyPoint({0, 0, -zNear}), IsNear(Vector3{0, 0, -1}, nearTolerance));
    EXPECT_THAT(p.MultiplyPoint({0, 0, -zFar}), IsNear(Vector3{0, 0, 1}, nearTolerance));
    // Depth depends only on the distance along the view axis, so a corner must share its z with
    // the centre point at the same distance.
    EXPECT_THAT(p.MultiplyPoint({aspect * t * 10, t * 10, -10}),
                IsNear(Vector3{1, 1, p.MultiplyPoint({0, 0, -10}).z}, nearTolerance));
    EXPECT_THAT(p.MultiplyPoint({-aspect * t * 3, -t * 3, -3}),
                IsNear(Vector3{-1, -1, p.MultiplyPoint({0, 0, -3}).z}, nearTolerance));
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoOpenGlClipSpace) {
    // Near and far are distances along -z, so the box spans z from -0.1 to -10 and its centre is
    // (1, 1, -5.05).
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -1, 3, 0.1f, 10);
    EXPECT_THAT(o.MultiplyPoint({-4, -1, -0.1f}), IsNear(Vector3{-1, -1, -1}, nearTolerance));
    EXPECT_THAT(o.MultiplyPoint({6, 3, -10}), IsNear(Vector3{1, 1, 1}, nearTolerance));
    EXPECT_THAT(o.MultiplyPoint({1, 1, -5.05f}), IsNear(Vector3{0, 0, 0}, nearTolerance));
}

TEST(Matrix4x4, ProjectionsRefuseDegenerateArguments) {
    struct Case {
        float fov, aspect, zNear, zFar;
    };
    // Each row breaks one argument: a field of view outside 0 to 180 or on its ends, an aspect
    // that is not positive and finite, or equal near and far planes.
    const Case bad[] = {{0, 1, 0.1f, 10},   {180, 1, 0.1f, 10}, {-30, 1, 0.1f, 10},
                        {60, 0, 0.1f, 10},  {60, -1, 0.1f, 10}, {60, 1, 5, 5},
                        {60, Mathf::Infinity, 0.1f, 10}};
    for (const Case& c : bad) {
        SCOPED_TRACE(testing::Message() << c.fov << " " << c.aspect << " " << c.zNear << " " << c.zFar);
        EXPECT_THROW(Matrix4x4::Perspective(c.fov, c.aspect, c.zNear, c.zFar), std::invalid_argument);
    }
    // Each call collapses one axis of the box, which would make the scale on that axis divide by
    // zero.
    EXPECT_THROW(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(0, 1, 2, 2, 0, 1), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::Ortho(0, 1, 0, 1, 3, 3), std::invalid_argument);
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    // The offset to the target is (3, 0, 4) with length 5, so forward is (0.6, 0, 0.8). Both
    // points share the same y, which leaves up unchanged.
    const Vector3 from{1, 2, 3};
    const Vector3 to{4, 2, 7};
    const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_THAT(m.MultiplyPoint3x4(Vector3::zero), IsNear(from, nearTolerance));
    EXPECT_THAT(m.MultiplyVector(Vector3::forward),
                IsNear((to - from).normalized(), nearTolerance));
    EXPECT_THAT(m.MultiplyVector(Vector3::up), IsNear(Vector3::up, nearTolerance));
    // Right is up cross forward, which gives (0.8, 0, -0.6).
    EXPECT_THAT(m.MultiplyVector(Vector3::right), IsNear(Vector3{0.8f, 0, -0.6f}, nearTolerance));
    // The target lies straight ahead in the object's own frame.
    EXPECT_THAT(m.inverse().MultiplyPoint3x4(to), IsNear(Vector3{0, 0, 5}, nearTolerance));
}

TEST(Matrix4x4, ViewMatrixWithFlippedZPutsVisiblePointsInsideClipSpace) {
    // Camera at (0, 1, -10) looking down world +z; the documented view matrix flips z.
    const Matrix4x4 camera = Matrix4x4::LookAt({0, 1, -10}, {0, 1, 0}, Vector3::up);
    // The inverse takes world points into the camera's own frame, and the flip applies after it.
    // The point (0, 1, 0) becomes (0, 0, 10), then (0, 0, -10), which lies in front of the
    // projection.
    const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * camera.inverse();
    const Matrix4x4 viewProjection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100) * view;
    const Vector3 ahead = viewProjection.MultiplyPoint({0, 1, 0});
    // The expected z is the result's own, so this checks only that the point is centred; the next
    // two lines bound its depth.
    EXPECT_THAT(ahead, IsNear(Vector3{0, 0, ahead.z}, nearTolerance));
    EXPECT_GT(ahead.z, -1.0f);
    EXPECT_LT(ahead.z, 1.0f);
    // World right stays on the right of the screen, world up at the top.
    EXPECT_GT(viewProjection.MultiplyPoint({1, 1, 0}).x, 0.0f);
    EXPECT_GT(viewProjection.MultiplyPoint({0, 2, 0}).y, 0.0f);
    // Nearer points get smaller depth.
    EXPECT_LT(viewProjection.MultiplyPoint({0, 1, -5}).z, ahead.z);
}

TEST(Matrix4x4, RotationAndScaleComeBackOutOfAPlacement) {
    const Quaternion q = Quaternion::Euler(20, 130, -40);
    const Matrix4x4 m = Matrix4x4::TRS({5, 6, 7}, q, {2, 3, 4});
    // A quaternion and its negation describe the same rotation, so the angle between them is
    // compared, not their components.
    EXPECT_LT(Quaternion::Angle(m.rotation(), q), 1e-2f);
    // The columns of the upper 3x3 part have lengths 2, 3 and 4, whatever the rotation.
    EXPECT_THAT(m.lossyScale(), IsNear(Vector3{2, 3, 4}, nearTolerance));
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    EXPECT_FALSE(m.isIdentity());
}
