/*
 * Checks one spline piece on its own: a cubic with scalar or vector coefficients and a begin and
 * end time. Evaluation first turns t into a local parameter, either the time since the start or
 * that time divided by the span, and the derivative must allow for the same mapping.
 */
#include "mathlib/CubicSplineInterval.h"

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

namespace Vortil {
namespace {

using Engine::Vector3;

TEST(CubicSplineIntervalTest, EvaluatesOnLocalTimeFromItsStartAndExtrapolates) {
    // 2s³ − s² + 3s + 5 with s = t − 1.
    const CubicSplineInterval1d piece(2, -1, 3, 5, 1, 3);
    struct Case {
        float t, value, derivative;
    };
    // t = 2 gives s = 1: 2 − 1 + 3 + 5 = 9, with slope 6 − 2 + 3 = 7. Times 0 and 4 lie outside
    // the piece and must follow the same polynomial, not clamp.
    const Case cases[] = {{1, 5, 3}, {2, 9, 7}, {3, 23, 23}, {0, -1, 11}, {4, 59, 51}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(piece.Evaluate(c.t), c.value) << "t " << c.t;
        EXPECT_FLOAT_EQ(piece.EvaluateDerivative(c.t), c.derivative) << "t " << c.t;
    }
    EXPECT_EQ(piece.BeginT(), 1.0f);
    EXPECT_EQ(piece.EndT(), 3.0f);
}

TEST(CubicSplineIntervalTest, ANormalizedPieceRunsItsPolynomialFromZeroToOneOverItsSpan) {
    // The same polynomial over u = (t − 1) / 4.
    const CubicSplineInterval1d piece(2, -1, 3, 5, 1, 5, IntervalTime::Normalized);
    EXPECT_FLOAT_EQ(piece.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(piece.Evaluate(3), 2 * 0.125f - 0.25f + 1.5f + 5);
    EXPECT_FLOAT_EQ(piece.Evaluate(5), 2 - 1 + 3 + 5);
    // d/dt = (6u² − 2u + 3) / 4.
    EXPECT_FLOAT_EQ(piece.EvaluateDerivative(5), 7.0f / 4);
    // At the start u = 0 leaves only the linear term, divided by the span of 4.
    EXPECT_FLOAT_EQ(piece.EvaluateDerivative(1), 3.0f / 4);
}

TEST(CubicSplineIntervalTest, AConstantPieceHoldsItsValueWithZeroSlope) {
    const CubicSplineInterval3d piece(Vector3(1, -2, 3), 4);
    for (float t : {-10.0f, 4.0f, 50.0f}) {
        EXPECT_EQ(piece.Evaluate(t).x, 1);
        EXPECT_EQ(piece.Evaluate(t).y, -2);
        EXPECT_EQ(piece.Evaluate(t).z, 3);
        EXPECT_EQ(piece.EvaluateDerivative(t).sqrMagnitude(), 0);
    }
    // A constant piece has no length: it begins and ends at its one time.
    EXPECT_EQ(piece.BeginT(), 4.0f);
    EXPECT_EQ(piece.EndT(), 4.0f);
}

TEST(CubicSplineIntervalTest, ToStringWritesTimesWithOneAndCoefficientsWithThreeDecimals) {
    EXPECT_EQ(CubicSplineInterval1d(-0.5f, 0, 1.5f, 2, 0, 1.3f).ToString(),
              "0.0-1.3 -0.500t^3 + 0.000t^2 + 1.500t + 2.000");
    EXPECT_EQ(CubicSplineInterval3d({1, 2, 3}, {0, 0, 0}, {-1, 0.5f, 0}, {0.0005f, 9, 10}, 2, 3)
                  .ToString(),
              "2.0-3.0 (1.000, 2.000, 3.000)t^3 + (0.000, 0.000, 0.000)t^2 + "
              "(-1.000, 0.500, 0.000)t + (0.001, 9.000, 10.000)");
}

}  // namespace
}  // namespace Vortil
