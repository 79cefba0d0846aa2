/*
 * Checks natural cubic splines through timed samples, for vectors and for floats: exact
 * coefficients for small inputs, and the defining continuity conditions for a longer one. The
 * constructor that takes times may move kept samples to the front of the caller's lists, so a test
 * that needs the originals copies them first. The finished pieces are read through Intervals() or
 * Evaluate. Behaviour outside the sampled times, with one sample and with none, is pinned down as
 * well.
 */
#include "mathlib/NaturalCubicSpline.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/math/Vector3.h"
#include "support/Near.h"

namespace Vortil {
using Support::IsNear;

namespace {

using Engine::Vector3;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

constexpr float nearTolerance = 1e-5f;

TEST(NaturalCubicSplineTest, TwoSamplesGiveTheStraightLine) {
    std::vector<Vector3> points = {{1, 2, 3}, {4, 0, 3}};
    std::vector<float> times = {0, 1};
    const NaturalCubicSpline spline(points, times);
    ASSERT_EQ(spline.IntervalCount(), 1);
    const CubicSplineInterval3d& piece = spline.Intervals()[0];
    // With a single interval and zero curvature at both ends, the cubic and quadratic terms vanish
    // and a1 is the difference of the points over a duration of 1. Tolerance 0 demands exact
    // values.
    EXPECT_THAT(piece.a3, IsNear(Vector3::zero, 0));
    EXPECT_THAT(piece.a2, IsNear(Vector3::zero, 0));
    EXPECT_THAT(piece.a1, IsNear(Vector3{3, -2, 0}, 0));
    EXPECT_THAT(piece.a0, IsNear(Vector3{1, 2, 3}, 0));
    EXPECT_THAT(spline.Evaluate(0.5f), IsNear(Vector3{2.5f, 1, 3}, nearTolerance));
}

TEST(NaturalCubicSplineTest, ThreeScalarSamplesGiveTheWorkedCoefficients) {
    std::vector<float> points = {0, 1, 0};
    std::vector<float> times = {0, 1, 2};
    const NaturalCubicSpline1 spline(points, times);
    ASSERT_EQ(spline.IntervalCount(), 2);
    const CubicSplineInterval1d& first = spline.Intervals()[0];
    // With both durations 1, the inner knot gives 4c₁ = 3 * (-1 - 1), so c₁ = -1.5. Then a3 = (c₁
    // - 0) / 3 = -0.5 and a1 = 1 - c₁ / 3 * 1 = 1.5.
    EXPECT_FLOAT_EQ(first.a3, -0.5f);
    EXPECT_FLOAT_EQ(first.a2, 0);
    EXPECT_FLOAT_EQ(first.a1, 1.5f);
    EXPECT_FLOAT_EQ(first.a0, 0);
    EXPECT_FLOAT_EQ(spline.Intervals()[1].a2, -1.5f);  // c₁, half the second derivative
    EXPECT_FLOAT_EQ(spline.Evaluate(1), 1);
    EXPECT_EQ(spline.BeginTime(), 0.0f);
    EXPECT_EQ(spline.EndTime(), 2.0f);

    Engine::LogCapture log;
    spline.Dump();
    // The dump is one log entry with a line per piece. In the second piece a3 = (0 + 1.5) / 3 =
    // 0.5 and a1 = -1 + 1 = 0.
    EXPECT_EQ(log.Messages().at(0).message,
              "0\t 0.0-1.0 -0.500t^3 + 0.000t^2 + 1.500t + 0.000\n"
              "1\t 1.0-2.0 0.500t^3 + -1.500t^2 + 0.000t + 1.000");
}

TEST(NaturalCubicSplineTest, InterpolatesWithContinuousCurvatureAndNaturalEnds) {
    std::vector<Vector3> points = {{0, 0, 0}, {1, 3, -1}, {2, -1, 0}, {4, 2, 5}, {5, 5, 5}, {7, 0, 1}};
    std::vector<float> times = {0, 0.5f, 1.75f, 2, 3.5f, 4};
    // Copied before construction, because the constructor may rewrite both lists and the checks
    // must use the original samples.
    const std::vector<Vector3> samples = points;
    const std::vector<float> sampleTimes = times;
    const NaturalCubicSpline spline(points, times);
    const auto& pieces = spline.Intervals();
    ASSERT_EQ(pieces.size(), 5u);

    // Second derivative of a3·s³ + a2·s² + a1·s + a0, with s counted from the piece's start as in
    // the coefficients: 6·a3·s + 2·a2.
    auto second = [](const CubicSplineInterval3d& p, float t) {
        const float s = t - p.t0;
        return p.a3 * (6 * s) + p.a2 * 2.0f;
    };
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_THAT(spline.Evaluate(sampleTimes[i]), IsNear(samples[i], 1e-4f));
    // At an inner knot both neighbours must agree in value, slope and second derivative. The
    // tolerance widens from 1e-4 to 1e-2, since dividing by short durations such as 0.25 magnifies
    // rounding in the higher derivatives.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const float t = pieces[i].t1;
        SCOPED_TRACE(testing::Message() << "at " << t);
        EXPECT_THAT(pieces[i].Evaluate(t), IsNear(pieces[i + 1].Evaluate(t), 1e-4f));
        EXPECT_THAT(pieces[i].EvaluateDerivative(t),
                    IsNear(pieces[i + 1].EvaluateDerivative(t), 1e-3f));
        EXPECT_THAT(second(pieces[i], t), IsNear(second(pieces[i + 1], t), 1e-2f));
    }
    // At the front s is 0, so a2 alone counts and must be exactly zero. At the back a3 and a2 have
    // to cancel, which leaves some rounding.
    EXPECT_THAT(second(pieces.front(), 0), IsNear(Vector3::zero, 0));
    EXPECT_THAT(second(pieces.back(), 4), IsNear(Vector3::zero, 1e-3f));
}

TEST(NaturalCubicSplineTest, CompactsTheCallersListsToStrictlyIncreasingTimes) {
    struct Case {
        std::vector<float> times;
        std::vector<float> keptTimes;
        std::vector<float> keptPoints;
    };
    const Case cases[] = {
        {{0, 1, 1, 2}, {0, 1, 2}, {10, 11, 13}},
        {{0, 2, 1, 3}, {0, 2, 3}, {10, 11, 13}},
        {{3, 3, 3, 3}, {3}, {10}},
    };
    for (const Case& c : cases) {
        // The points number the samples, so keptPoints tells which ones stayed. Times 0, 2, 1, 3
        // drop the third sample, as 1 is not above 2, and leave points 10, 11, 13.
        std::vector<float> points = {10, 11, 12, 13};
        std::vector<float> times = c.times;
        const NaturalCubicSpline1 spline(points, times);
        const std::size_t k = c.keptTimes.size();
        // Comparison stops after k entries; what the lists hold behind them is not part of the
        // check.
        EXPECT_EQ(std::vector<float>(times.begin(), times.begin() + k), c.keptTimes);
        EXPECT_EQ(std::vector<float>(points.begin(), points.begin() + k), c.keptPoints);
        // k samples make k - 1 pieces, except that a single kept sample still makes one.
        EXPECT_EQ(spline.IntervalCount(), static_cast<int>(std::max<std::size_t>(k - 1, 1)));
    }

    // The vector flavour compacts the same way and still passes through what it kept.
    std::vector<Vector3> points = {{0, 0, 0}, {1, 1, 1}, {9, 9, 9}, {2, 0, 2}};
    std::vector<float> times = {0, 1, 1, 2};
    const NaturalCubicSpline spline(points, times);
    EXPECT_EQ(spline.IntervalCount(), 2);
    EXPECT_THAT(spline.Evaluate(1), IsNear(Vector3{1, 1, 1}, nearTolerance));
    // The fourth sample has moved into the slot of the dropped (9, 9, 9), which shared time 1 with
    // the sample before it.
    EXPECT_THAT(points[2], IsNear(Vector3{2, 0, 2}, 0));
}

TEST(NaturalCubicSplineTest, OutsideItsTimesItExtrapolatesFromZeroOrHoldsTheEnd) {
    std::vector<float> points = {1, 4, 2};
    std::vector<float> times = {5, 6, 8};
    const NaturalCubicSpline1 spline(points, times);
    // Before the first piece: the first piece's polynomial at time 0 (s = −5).
    EXPECT_FLOAT_EQ(spline.Evaluate(2), spline.Intervals()[0].Evaluate(0));
    // Past the end time 8 the last sample's value is held instead of following the cubic further.
    EXPECT_FLOAT_EQ(spline.Evaluate(100), 2);
}

TEST(NaturalCubicSplineTest, SamplingAtHalfStepsOverTwoUnitsGivesFiveValues) {
    std::vector<float> points = {0, 1, 0};
    std::vector<float> times = {0, 1, 2};
    const NaturalCubicSpline1 spline(points, times);
    std::vector<float> out;
    // Samples fall at 0, 0.5, 1, 1.5 and 2. The step is exact in binary, so the fifth lands on the
    // end time and is included.
    spline.Evaluate(out, 0.5f);
    EXPECT_THAT(out, Pointwise(FloatNear(1e-6f), {0.0f, spline.Evaluate(0.5f), 1.0f,
                                                  spline.Evaluate(1.5f), 0.0f}));
}

TEST(NaturalCubicSplineTest, PointsAloneStandAtTimesZeroOneTwo) {
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {2, 2, 2}};
    // The timed constructor may rewrite its lists, so it works on a copy, while the one taking
    // points alone accepts a const list.
    std::vector<Vector3> copy = points;
    std::vector<float> times = {0, 1, 2, 3};
    const NaturalCubicSpline implicit(points);
    const NaturalCubicSpline explicitTimes(copy, times);
    EXPECT_EQ(implicit.EndTime(), 3.0f);
    // Steps of 0.25 add up without rounding, so the loop does reach t = 3. Tolerance 0 requires
    // both splines to give identical floats.
    for (float t = 0; t <= 3; t += 0.25f)
        EXPECT_THAT(implicit.Evaluate(t), IsNear(explicitTimes.Evaluate(t), 0));
}

TEST(NaturalCubicSplineTest, OneSampleIsAConstantPieceAtTimeZero) {
    std::vector<Vector3> points = {{4, 5, 6}};
    // The lone sample's time is discarded: the piece begins and ends at 0, not at 3.
    std::vector<float> times = {3};
    const NaturalCubicSpline spline(points, times);
    ASSERT_EQ(spline.IntervalCount(), 1);
    EXPECT_EQ(spline.BeginTime(), 0.0f);
    EXPECT_EQ(spline.EndTime(), 0.0f);
    for (float t : {-1.0f, 0.0f, 3.0f})
        EXPECT_THAT(spline.Evaluate(t), IsNear(Vector3{4, 5, 6}, 0));
}

TEST(NaturalCubicSplineTest, NoSamplesAreAnErrorForVectorsAndAnEmptySplineForFloats) {
    std::vector<Vector3> noPoints;
    std::vector<float> noTimes;
    EXPECT_THROW(NaturalCubicSpline(noPoints, noTimes), std::out_of_range);
    EXPECT_THROW(NaturalCubicSpline(std::vector<Vector3>{}), std::out_of_range);

    std::vector<float> noScalars;
    // Unlike the vector spline, the float spline can be built from nothing. It reports 0 for both
    // end times and throws once it is evaluated.
    const NaturalCubicSpline1 empty(noScalars, noTimes);
    EXPECT_EQ(empty.IntervalCount(), 0);
    EXPECT_EQ(empty.BeginTime(), 0.0f);
    EXPECT_EQ(empty.EndTime(), 0.0f);
    EXPECT_THROW(empty.Evaluate(0), std::out_of_range);

    std::vector<float> two = {1, 2};
    std::vector<float> oneTime = {0};
    // Two points with one time are refused, because the second point has no time to stand at.
    EXPECT_THROW(NaturalCubicSpline1(two, oneTime), std::out_of_range);
}

}  // namespace
}  // namespace Vortil
