/*
 * Checks a quadratic spline piece whose local time is counted from a centre time, which may differ
 * from its begin time, and is divided by the duration when the piece is normalized. Its constant
 * form and its text are covered too.
 */
#include "mathlib/QuadSplineInterval.h"

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

namespace Vortil {
namespace {

using Engine::Vector3;

TEST(QuadSplineIntervalTest, EvaluatesAroundItsCentreTime) {
    // 3s² − 2s + 1 with s = t − 2, valid from 1 to 4.
    const QuadSplineInterval1d piece(3, -2, 1, 1, 4, 2);
    struct Case {
        float t, value, derivative;
    };
    // At t = 4, s is 2: the value is 12 - 4 + 1 = 9 and the slope 6 * 2 - 2 = 10. t = 10 lies past
    // the end and still follows the polynomial, with s = 8 giving 177.
    const Case cases[] = {{2, 1, -2}, {1, 6, -8}, {4, 9, 10}, {10, 177, 46}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(piece.Evaluate(c.t), c.value) << "t " << c.t;
        EXPECT_FLOAT_EQ(piece.EvaluateDerivative(c.t), c.derivative) << "t " << c.t;
    }
    EXPECT_EQ(piece.BeginT(), 1.0f);
    EXPECT_EQ(piece.EndT(), 4.0f);
}

TEST(QuadSplineIntervalTest, ANormalizedPieceReachesItsFullPolynomialAtItsEnd) {
    const QuadSplineInterval1d piece(3, -2, 1, 2, 6, 2, IntervalTime::Normalized);
    EXPECT_FLOAT_EQ(piece.Evaluate(2), 1);
    // Local time is (4 - 2) / 4 = 0.5, so the square term adds 3 * 0.25.
    EXPECT_FLOAT_EQ(piece.Evaluate(4), 0.75f - 1 + 1);
    EXPECT_FLOAT_EQ(piece.Evaluate(6), 3 - 2 + 1);
    // The chain rule divides by the duration: a slope of 4 in local time is 1 per unit of t.
    EXPECT_FLOAT_EQ(piece.EvaluateDerivative(6), (6.0f - 2) / 4);
}

TEST(QuadSplineIntervalTest, AConstantPieceHoldsItsValueWithZeroSlope) {
    const QuadSplineInterval3d piece(Vector3(1, -2, 3), 4);
    EXPECT_EQ(piece.tCenter, 4.0f);
    for (float t : {-10.0f, 4.0f, 50.0f}) {
        EXPECT_EQ(piece.Evaluate(t).x, 1);
        EXPECT_EQ(piece.Evaluate(t).y, -2);
        EXPECT_EQ(piece.Evaluate(t).z, 3);
        EXPECT_EQ(piece.EvaluateDerivative(t).sqrMagnitude(), 0);
    }
}

TEST(QuadSplineIntervalTest, ToStringWritesTimesWithOneAndCoefficientsWithThreeDecimals) {
    EXPECT_EQ(QuadSplineInterval1d(3, -2, 1, 1, 4, 2).ToString(), "1.0-4.0 3.000t^2 + -2.000t + 1.000");
    EXPECT_EQ(QuadSplineInterval3d({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, 1, 0).ToString(),
              "0.0-1.0 (1.000, 0.000, 0.000)t^2 + (0.000, 1.000, 0.000)t + (0.000, 0.000, 1.000)");
}

}  // namespace
}  // namespace Vortil
