/*
 * Checks a straight spline piece that computes slope times local time plus offset, with local time
 * counted from its begin time, along with its constant form and its text.
 */
#include "mathlib/LinearSplineInterval.h"

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

namespace Vortil {
namespace {

using Engine::Vector3;

TEST(LinearSplineIntervalTest, EvaluatesTheLineOnLocalTime) {
    // Slope 2 and value 5 at time 1. At t = 0 this gives 2 * (0 - 1) + 5 = 3, so times outside
    // 1..3 are not clamped.
    const LinearSplineInterval1d piece(2, 5, 1, 3);
    EXPECT_FLOAT_EQ(piece.Evaluate(1), 5);
    EXPECT_FLOAT_EQ(piece.Evaluate(3), 9);
    EXPECT_FLOAT_EQ(piece.Evaluate(0), 3);
    EXPECT_FLOAT_EQ(piece.EvaluateDerivative(7), 2);

    const LinearSplineInterval3d constant(Vector3(1, 2, 3), 4);
    EXPECT_EQ(constant.Evaluate(-8).y, 2);
    EXPECT_EQ(constant.EvaluateDerivative(0).sqrMagnitude(), 0);
    EXPECT_EQ(constant.BeginT(), 4.0f);
    EXPECT_EQ(constant.EndT(), 4.0f);
}

TEST(LinearSplineIntervalTest, ToStringWritesTimesWithOneAndCoefficientsWithThreeDecimals) {
    EXPECT_EQ(LinearSplineInterval1d(2, 5, 1, 3).ToString(), "1.0-3.0 2.000t + 5.000");
    EXPECT_EQ(LinearSplineInterval3d({1, 0, -1}, {0, 0.25f, 0}, 0, 0.5f).ToString(),
              "0.0-0.5 (1.000, 0.000, -1.000)t + (0.000, 0.250, 0.000)");
}

}  // namespace
}  // namespace Vortil
