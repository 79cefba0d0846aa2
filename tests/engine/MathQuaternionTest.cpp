/*
 * Pins down how rotations behave by turning known vectors and comparing the outcome with
 * hand-worked ones, and by comparing whole rotations through the angle between them.
 * ExpectSameRotation ignores overall sign, because q and -q turn vectors alike. It rests on
 * Quaternion::Angle, which AngleAndAngleAxisAgree checks against plain numbers; if that test
 * fails, distrust the other results first. The tests share only the tolerance and the helper, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "support/Near.h"

using namespace Engine;

using Support::IsNear;

namespace {

constexpr float nearTolerance = 1e-5f;

// Same rotation to within `degrees`; stricter than ==, which allows about 0.16 degrees.
void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 1e-3f) {
    EXPECT_LT(Quaternion::Angle(actual, expected), degrees) << actual << " vs " << expected;
}

}  // namespace

// Quarter turns carry one axis exactly onto another, so a flipped sign shows up as the opposite
// vector. A yaw of 90 takes forward to right; turning the other way would give left. The half turn
// in the last row cannot show direction, only size.
TEST(Quaternion, EulerAnglesTurnAboutEachAxisClockwiseSeenFromItsTip) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{90, 0, 0}, Vector3::forward, Vector3::down},   // pitch down
        {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw right
        {{0, 0, 90}, Vector3::right, Vector3::up},       // roll
        {{0, 0, 90}, Vector3::up, Vector3::left},
        {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{0, 180, 0}, Vector3::right, Vector3::left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler" << c.euler << " * " << c.input);
        EXPECT_THAT(Quaternion::Euler(c.euler) * c.input, IsNear(c.expected, nearTolerance));
    }
}

// The first case traced: z takes up to left, then y takes left to forward. With y first, up would
// not move and z would then leave it at left.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Each case gives a different answer in any other order.
    EXPECT_THAT(Quaternion::Euler(0, 90, 90) * Vector3::up,
                IsNear(Vector3::forward, nearTolerance));  // z, then y
    // x takes forward to down, which y leaves alone. With y first the result would be right, which
    // x leaves alone.
    EXPECT_THAT(Quaternion::Euler(90, 90, 0) * Vector3::forward,
                IsNear(Vector3::down, nearTolerance));  // x, then y
    EXPECT_THAT(Quaternion::Euler(90, 0, 90) * Vector3::up,
                IsNear(Vector3::left, nearTolerance));  // z, then x

    const Vector3 triples[] = {{10, 20, 30}, {-45, 170, 80}, {89, -30, 200}};
    for (Vector3 e : triples) {
        SCOPED_TRACE(e);
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                                    Quaternion::AngleAxis(e.x, Vector3::right) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward);
        ExpectSameRotation(Quaternion::Euler(e), composed);
    }
}

TEST(Quaternion, EulerAnglesRoundTripInTheRangeZeroTo360) {
    struct Case {
        Vector3 input;
        Vector3 expected;  // the canonical angles that eulerAngles() should give
    };
    // At the poles only one combination of yaw and roll matters: their difference at pitch 90, 30
    // - 20 = 10, and their sum at -90, 30 + 20 = 50. Yaw takes the whole of it.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 300, 10}, {45, 300, 10}},
        {{89, 45, 10}, {89, 45, 10}},
        {{-89.5f, 200, 359}, {270.5f, 200, 359}},
        {{0, 360, 720}, {0, 0, 0}},
        {{180, 0, 0}, {0, 180, 180}},  // pitch beyond 90 folds over
        // Poles: yaw and roll share an axis, and z comes back 0.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler" << c.input);
        const Quaternion q = Quaternion::Euler(c.input);
        const Vector3 angles = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(angles[axis], 0.0f);
            // The range excludes 360. Adding 360 to an angle such as -1e-6 rounds to exactly 360
            // in a float, so a plain wrap of negative angles can break this bound.
            EXPECT_LT(angles[axis], 360.0f);
            // Compare on the circle: 359.9999 and 0 are neighbours.
            EXPECT_NEAR(Mathf::DeltaAngle(angles[axis], c.expected[axis]), 0.0f, 2e-3f)
                << "axis " << axis << ": " << angles;
        }
        ExpectSameRotation(Quaternion::Euler(angles), q);
    }
}

// Yaw and roll nearly share an axis here, so only the rebuilt rotation is compared, not the
// angles. Treating 89.99 as a full 90 would tilt forward by 0.01 degrees, twice the tolerance, and
// fail. The 90.01 row lies past the pole, so its pitch has to fold back.
TEST(Quaternion, EulerAnglesStayExactNextToThePoles) {
    const Vector3 inputs[] = {{89.99f, 30, 20}, {-89.999f, 120, 75}, {90.01f, 10, 10}};
    for (Vector3 input : inputs) {
        SCOPED_TRACE(input);
        const Quaternion q = Quaternion::Euler(input);
        ExpectSameRotation(Quaternion::Euler(q.eulerAngles()), q, 5e-3f);
    }
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpInThePlane) {
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // The tilted hint {0.2, 1, 0} has the part {0.1, 0, 0.1} along forward {1, 0, 1}; taking it
    // away leaves {0.1, 1, -0.1}, the direction the rotated up must have.
    const Case cases[] = {
        {Vector3::forward, Vector3::up},
        {Vector3::right, Vector3::up},
        {Vector3::back, Vector3::up},
        {{1, -1, 2}, Vector3::up},
        {{1, 0, 1}, {0.2f, 1, 0}},  // up hint not perpendicular to forward
        {Vector3::forward, Vector3::right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward " << c.forward << " up " << c.up);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        const Vector3 f = c.forward.normalized();
        EXPECT_THAT(q * Vector3::forward, IsNear(f, nearTolerance));
        const Vector3 up = q * Vector3::up;
        EXPECT_NEAR(Vector3::Dot(up, f), 0.0f, 1e-5f);
        // The rotated up is the hint with its forward part removed.
        EXPECT_THAT(up, IsNear(Vector3::ProjectOnPlane(c.up, f).normalized(), nearTolerance));
    }
    // Looking back turns about y, it does not roll over.
    EXPECT_THAT(Quaternion::LookRotation(Vector3::back) * Vector3::up,
                IsNear(Vector3::up, nearTolerance));
    EXPECT_THAT(Quaternion::LookRotation(Vector3::back) * Vector3::right,
                IsNear(Vector3::left, nearTolerance));
}

TEST(Quaternion, LookRotationHandlesDegenerateInput) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    ExpectSameRotation(Quaternion::LookRotation(Vector3::zero, Vector3::right),
                       Quaternion::identity);
    // Up parallel to forward: forward must still be met.
    EXPECT_THAT(Quaternion::LookRotation(Vector3::up, Vector3::up) * Vector3::forward,
                IsNear(Vector3::up, nearTolerance));
    // Only forward is checked: a parallel or opposite hint leaves nothing perpendicular to
    // forward, so the roll about it is a free choice.
    EXPECT_THAT(Quaternion::LookRotation({0, -3, 0}, Vector3::up) * Vector3::forward,
                IsNear(Vector3::down, nearTolerance));
}

TEST(Quaternion, FromToRotationTurnsOneDirectionOntoAnother) {
    struct Case {
        Vector3 from;
        Vector3 to;
    };
    // An opposite pair has a zero cross product, so the axis must come from elsewhere. Crossing
    // with one fixed helper axis would fail for the pair lying along that axis, and the three axis
    // pairs would catch that.
    const Case cases[] = {
        {Vector3::forward, Vector3::right}, {Vector3::up, Vector3::forward},
        {{1, 2, 3}, {-3, 0.5f, 2}},         {{0, 0, 2}, {0, 0, 5}},
        // Opposite directions: a half turn about some perpendicular axis.
        {Vector3::right, Vector3::left},    {Vector3::up, Vector3::down},
        {Vector3::forward, Vector3::back},  {{1, 1, 1}, {-2, -2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_THAT(q * c.from.normalized(), IsNear(c.to.normalized(), 1e-5f));
        // Extra twist about the target direction would pass the check above; matching the angle
        // between the vectors proves the turn is the shortest one.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(c.from, c.to),
                    1e-2f);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    ExpectSameRotation(Quaternion::FromToRotation(Vector3::zero, Vector3::up),
                       Quaternion::identity);
}

TEST(Quaternion, SlerpHitsEndpointsAndMidpointAlongTheShorterArc) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::up);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0), a);
    ExpectSameRotation(Quaternion::Slerp(a, b, 1), b);
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up));
    // This point tells an arc from a straight blend: normalizing a blend at 0.25 gives about 21.6
    // degrees, while at 0.5 both give 45.
    ExpectSameRotation(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::up));
    ExpectSameRotation(Quaternion::Slerp(a, b, 2), b);  // clamped
    ExpectSameRotation(Quaternion::SlerpUnclamped(a, b, 2), Quaternion::AngleAxis(180, Vector3::up));

    // -b is the same rotation; the path must not go the long way round.
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // The four-component dot product of a and negB is about -0.707. Unless one side is negated
    // when it is negative, the path covers 270 degrees and its midpoint lands at -135 instead of
    // 45.
    ExpectSameRotation(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up));
    // From -170 to 170 degrees the short way passes through 180, not 0.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::AngleAxis(-170, Vector3::up),
                                         Quaternion::AngleAxis(170, Vector3::up), 0.5f),
                       Quaternion::AngleAxis(180, Vector3::up));
    // Nearly equal rotations take the straight-blend branch and still land in between.
    const Quaternion c = Quaternion::AngleAxis(1, Vector3::right);
    ExpectSameRotation(Quaternion::Slerp(a, c, 0.5f), Quaternion::AngleAxis(0.5f, Vector3::right));
    ExpectSameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up));
}

TEST(Quaternion, InverseUndoesTheRotation) {
    const Vector3 eulers[] = {{0, 0, 0}, {30, 60, 90}, {-120, 10, 250}, {90, 0, 0}};
    const Vector3 v{1, -2, 3};
    for (Vector3 e : eulers) {
        SCOPED_TRACE(e);
        const Quaternion q = Quaternion::Euler(e);
        ExpectSameRotation(q * Quaternion::Inverse(q), Quaternion::identity);
        EXPECT_THAT(Quaternion::Inverse(q) * (q * v), IsNear(v, 1e-5f));
    }
    // A non-unit quaternion still inverts as a quaternion.
    const Quaternion scaled{0, 0, 0, 2};
    // The conjugate is divided by the squared length: 2 / (2 * 2) = 0.5, so scaled times its
    // inverse has w = 1. The conjugate alone would give 2.
    const Quaternion inverse = Quaternion::Inverse(scaled);
    EXPECT_FLOAT_EQ(inverse.w, 0.5f);
}

TEST(Quaternion, CompositionAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::Euler(10, 80, -30);
    const Quaternion b = Quaternion::Euler(-50, 5, 120);
    const Vector3 v{0.3f, 1, -2};
    EXPECT_THAT((a * b) * v, IsNear(a * (b * v), 1e-5f));
    EXPECT_THAT(
        (Quaternion::AngleAxis(90, Vector3::up) * Quaternion::AngleAxis(90, Vector3::right)) *
            Vector3::forward,
        IsNear(Vector3::down, nearTolerance));
}

TEST(Quaternion, AngleAndAngleAxisAgree) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(30, Vector3::up),
                                  Quaternion::AngleAxis(75, Vector3::up)),
                45.0f, 1e-4f);
    // The cosine of half this angle differs from 1 by about 4e-9, which a float cannot hold, so an
    // arc cosine of the dot product would return 0 and miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(0.01f, Vector3::up)),
                0.01f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::AngleAxis(270, Vector3::up)),
                90.0f, 1e-3f);

    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(120, {0, 3, 4}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_THAT(axis, IsNear(Vector3{0, 0.6f, 0.8f}, nearTolerance));
    ExpectSameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, RotateTowardsStepsAndStopsAtTheTarget) {
    const Quaternion from = Quaternion::identity;
    const Quaternion to = Quaternion::AngleAxis(90, Vector3::up);
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::AngleAxis(30, Vector3::up));
    ExpectSameRotation(Quaternion::RotateTowards(from, to, 200), to);
    // Nothing remains to turn here, so dividing the step by the remaining angle would be a
    // division by zero.
    ExpectSameRotation(Quaternion::RotateTowards(to, to, 5), to);
}

TEST(Quaternion, EqualityTreatsOppositeSignsAsTheSameRotation) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // The inner parentheses keep the preprocessor from reading the commas as separate macro
    // arguments.
    EXPECT_TRUE(q == (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_FALSE(q == Quaternion::Euler(10, 21, 30));
    EXPECT_TRUE(Quaternion() == Quaternion::identity);  // default is the identity
}
