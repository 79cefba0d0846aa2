/*
 * Checks the arithmetic, geometry and text form of the vector types against values worked out by
 * hand. Many results go through IsNear with a stated tolerance, because Vector3's own == already
 * forgives small differences; where exact zero matters, the squared length is compared instead.
 * Angles are in degrees, and the sign of the Vector3 ones is tied to Quaternion::AngleAxis, so
 * vector and rotation code must change together.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <stdexcept>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "support/Near.h"

using namespace Engine;

using Support::IsNear;

namespace {

constexpr float nearTolerance = 1e-5f;

}  // namespace

TEST(Vector3, EqualityIsApproximateBySquaredDistance) {
    struct Case {
        Vector3 a;
        Vector3 b;
        bool equal;
    };
    // The two rows around the limit place it between distances of 9e-6 and 2e-5. Equality of this
    // kind is not transitive: several steps, each too small to notice, can add up to a difference.
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 2, 3.000009f}, true},  // squared distance 8e-11
        {{1, 2, 3}, {1, 2, 3.00002f}, false},  // squared distance 4e-10
        {{0, 0, 0}, {1e-6f, 1e-6f, 1e-6f}, true},
        {{1, 0, 0}, {-1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // 0.3f * 3 comes out one float step above 0.9f, so a comparison bit by bit would fail.
    EXPECT_TRUE(Vector3(0.1f, 0.2f, 0.3f) * 3.0f == Vector3(0.3f, 0.6f, 0.9f));
}

TEST(Vector3, ArithmeticAndIndexing) {
    Vector3 v{1, 2, 3};
    EXPECT_THAT((v + Vector3{1, 1, 1} - Vector3{0, 2, 0}), IsNear(Vector3{2, 1, 4}, nearTolerance));
    EXPECT_THAT(2.0f * v / 4.0f, IsNear(Vector3{0.5f, 1, 1.5f}, nearTolerance));
    EXPECT_THAT(-v, IsNear(Vector3{-1, -2, -3}, nearTolerance));
    v[2] = 7;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    EXPECT_THAT(Vector3::Scale({1, 2, 3}, {2, 3, 4}), IsNear(Vector3{2, 6, 12}, nearTolerance));
    EXPECT_THAT(Vector3::Min({1, 5, -2}, {3, 0, -1}), IsNear(Vector3{1, 0, -2}, nearTolerance));
    EXPECT_THAT(Vector3::Max({1, 5, -2}, {3, 0, -1}), IsNear(Vector3{3, 5, -1}, nearTolerance));
}

TEST(Vector3, ConstantsAndCrossFollowTheLeftHandedFrame) {
    // Following the cycle right, up, forward gives a positive axis each time; swapping two
    // operands would flip the sign.
    EXPECT_THAT(Vector3::Cross(Vector3::right, Vector3::up),
                IsNear(Vector3::forward, nearTolerance));
    EXPECT_THAT(Vector3::Cross(Vector3::up, Vector3::forward),
                IsNear(Vector3::right, nearTolerance));
    EXPECT_THAT(Vector3::Cross(Vector3::forward, Vector3::right),
                IsNear(Vector3::up, nearTolerance));
    EXPECT_THAT(Vector3::left, IsNear(-Vector3::right, nearTolerance));
    EXPECT_THAT(Vector3::back, IsNear(-Vector3::forward, nearTolerance));
    EXPECT_THAT(Vector3::down, IsNear(-Vector3::up, nearTolerance));
    // Fails the build, not the test run, if the constants stop being constexpr.
    static_assert(Vector3::one.x == 1.0f && Vector3::zero.z == 0.0f, "usable in constant expressions");
}

TEST(Vector3, NormalizedIsUnitOrZeroForTinyVectors) {
    const Vector3 n = Vector3{3, 0, 4}.normalized();
    EXPECT_FLOAT_EQ(n.magnitude(), 1.0f);
    EXPECT_THAT(n, IsNear(Vector3{0.6f, 0, 0.8f}, nearTolerance));
    // A length of 1e-6 counts as zero instead of being scaled up to a unit vector. The exact
    // comparison of the squared length matters, since == would accept a tiny nonzero result as
    // well.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized().sqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector3::zero.normalized().sqrMagnitude(), 0.0f);
    Vector3 v{0, -2, 0};
    v.Normalize();
    EXPECT_THAT(v, IsNear(Vector3::down, nearTolerance));
}

TEST(Vector3, AnglesAreInDegreesAndSignedLikeRotations) {
    struct Case {
        Vector3 from;
        Vector3 to;
        float angle;
    };
    const Case cases[] = {
        {Vector3::forward, Vector3::right, 90.0f},
        {Vector3::forward, Vector3::back, 180.0f},
        {Vector3::forward, {1, 0, 1}, 45.0f},
        {Vector3::forward, Vector3::forward * 5.0f, 0.0f},
        {Vector3::zero, Vector3::forward, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f);
    }
    // The sign agrees with AngleAxis: turning `from` by the signed angle about the axis
    // reaches `to`.
    const Vector3 targets[] = {Vector3::right, Vector3::left, {1, 0, -1}, {-2, 0, 1}};
    for (Vector3 to : targets) {
        SCOPED_TRACE(to);
        const float signedAngle = Vector3::SignedAngle(Vector3::forward, to, Vector3::up);
        EXPECT_THAT(Quaternion::AngleAxis(signedAngle, Vector3::up) * Vector3::forward,
                    IsNear(to.normalized(), 1e-4f));
    }
    // The loop would still pass if both functions flipped their sign together; this fixed 90
    // catches that.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
}

TEST(Vector3, ProjectionsSplitAVectorAlongANormal) {
    const Vector3 v{3, 4, 5};
    const Vector3 n{0, 2, 0};  // not unit length on purpose
    // Project must divide by the normal's squared length: dot 8 over 4 is 2, and 2 * {0, 2, 0} is
    // {0, 4, 0}. Without the division it would be {0, 16, 0}.
    EXPECT_THAT(Vector3::Project(v, n), IsNear(Vector3{0, 4, 0}, nearTolerance));
    EXPECT_THAT(Vector3::ProjectOnPlane(v, n), IsNear(Vector3{3, 0, 5}, nearTolerance));
    // With a zero normal that division would be 0 / 0. The projection is zero and the plane part
    // is v, so the two still add up to v.
    EXPECT_THAT(Vector3::Project(v, Vector3::zero), IsNear(Vector3::zero, nearTolerance));
    EXPECT_THAT(Vector3::ProjectOnPlane(v, Vector3::zero), IsNear(v, nearTolerance));
    EXPECT_THAT(Vector3::Reflect({1, -1, 0}, Vector3::up), IsNear(Vector3{1, 1, 0}, nearTolerance));
}

TEST(Vector3, StepAndClampHelpersNeverOvershoot) {
    EXPECT_THAT(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3),
                IsNear(Vector3{3, 0, 0}, nearTolerance));
    EXPECT_THAT(Vector3::MoveTowards(Vector3::zero, {1, 0, 0}, 3),
                IsNear(Vector3{1, 0, 0}, nearTolerance));
    EXPECT_THAT(Vector3::MoveTowards({2, 2, 2}, {2, 2, 2}, 1),
                IsNear(Vector3{2, 2, 2}, nearTolerance));
    EXPECT_THAT(Vector3::ClampMagnitude({0, 0, 10}, 2), IsNear(Vector3{0, 0, 2}, nearTolerance));
    EXPECT_THAT(Vector3::ClampMagnitude({0, 1, 0}, 2), IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_THAT(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f),
                IsNear(Vector3{10, 0, 0}, nearTolerance));
    // The exception to the clamping: 1.5 goes half a span past the end, to 15.
    EXPECT_THAT(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f),
                IsNear(Vector3{15, 0, 0}, nearTolerance));
}

TEST(Vector3, FormatsWithTwoDecimals) {
    const Vector3 v{1, 2.5f, -3.14159f};
    EXPECT_EQ(v.ToString(), "(1.00, 2.50, -3.14)");
    EXPECT_EQ(fmt::format("at {}", v), "at (1.00, 2.50, -3.14)");
    // 0.126 rounds to 0.13, so digits are not cut off, and whole numbers keep both decimals.
    EXPECT_EQ(fmt::format("{}", Vector2{0.126f, -7}), "(0.13, -7.00)");
}

TEST(Vector2, AnglesArePositiveCounterClockwise) {
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right, {-1, 0}), 180.0f, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
    // The product works per component, 2 * 4 and 3 * 5; it is not a dot product.
    EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 4}, 1), Vector2(0, 1));
}

TEST(VectorConversions, LiftingIsImplicitAndDroppingIsExplicit) {
    const Vector3 lifted = Vector2{1, 2};
    EXPECT_THAT(lifted, IsNear(Vector3{1, 2, 0}, nearTolerance));
    const Vector2 dropped{Vector3{1, 2, 3}};
    EXPECT_EQ(dropped, Vector2(1, 2));
    const Vector4 homogeneous{Vector3{1, 2, 3}, 1};
    EXPECT_EQ(homogeneous, Vector4(1, 2, 3, 1));
    // The implicit lift sets w to 0, as homogeneous directions have, so a translation would not
    // move it. A point needs w = 1 passed in, as above.
    const Vector4 direction = Vector3{1, 2, 3};
    EXPECT_EQ(direction.w, 0.0f);
    EXPECT_THAT(static_cast<Vector3>(homogeneous), IsNear(Vector3{1, 2, 3}, nearTolerance));
    EXPECT_THROW(Vector4()[4], std::out_of_range);
    EXPECT_FLOAT_EQ(Vector4(1, 1, 1, 1).normalized().magnitude(), 1.0f);
}
