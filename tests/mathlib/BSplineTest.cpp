/*
 * Checks the B-spline classes from construction to sampling, in a scalar and a Vector3 flavour. A
 * spline takes samples, their times, an order and a loop flag, and derives knots and control
 * points from them; basis functions over those knots then weight the points into a curve value.
 * The tests first fix the derived data, then the curve's shape and its degenerate cases, and last
 * the refused input and the text that Dump logs.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/math/Vector3.h"
#include "mathlib/BSpline1d.h"
#include "mathlib/BSpline3d.h"
#include "support/Near.h"

namespace Vortil {
using Support::IsNear;

namespace {

using Engine::Vector3;
using testing::ElementsAreArray;

// Unit spacing makes it plain whether a knot sits on a sample time or halfway between two.
const std::vector<float> kTimes5 = {0, 1, 2, 3, 4};
const std::vector<Vector3> kSamples5 = {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {4, 0, 3}, {5, 5, 5}};

constexpr float nearTolerance = 1e-5f;

// Odd orders have inner knots on the sample times, even orders halfway between them. From order 1
// up, order − 1 lead points are added at both ends, and the knot count is the point count plus
// order + 1: order 3 gives 5 + 4 = 9 points and 9 + 4 = 13 knots.
TEST(BSplineTest, KnotVectorAndControlPointsFollowTheOrder) {
    struct Case {
        int order;
        std::vector<float> knots;
        int controlPoints;
    };
    const Case cases[] = {
        {0, {0, 0.5f, 1.5f, 2.5f, 3.5f, 4}, 5},
        {1, {0, 0, 1, 2, 3, 4, 4}, 5},
        {2, {0, 0, 0, 0.5f, 1.5f, 2.5f, 3.5f, 4, 4, 4}, 7},
        {3, {0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4}, 9},
        {4, {0, 0, 0, 0, 0, 0, 0.5f, 1.5f, 2.5f, 3.5f, 4, 4, 4, 4, 4, 4}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order);
        const BSpline3d spline(kSamples5, kTimes5, c.order, false);
        EXPECT_EQ(spline.Order(), c.order);
        EXPECT_THAT(spline.Knots(), ElementsAreArray(c.knots));
        // The interval count equals the number of knots, not the number of gaps between them.
        EXPECT_EQ(spline.IntervalCount(), static_cast<int>(c.knots.size()));
        EXPECT_EQ(static_cast<int>(spline.Points().size()), c.controlPoints);
        EXPECT_EQ(spline.BeginTime(), 0.0f);
        EXPECT_EQ(spline.EndTime(), 4.0f);
    }
}

TEST(BSplineTest, LeadCopiesRepeatTheEndsOrWrapWhenLooped) {
    const std::vector<float> samples = {10, 11, 12, 13, 14};
    // Order 3 puts two extra points at either end, here copies of 10 and of 14.
    const BSpline1d open(samples, kTimes5, 3, false);
    EXPECT_THAT(open.Points(), ElementsAreArray({10, 10, 10, 11, 12, 13, 14, 14, 14}));
    // Looped: the samples count − order … count − 2 in front, the first n behind.
    const BSpline1d looped(samples, kTimes5, 3, true);
    EXPECT_THAT(looped.Points(), ElementsAreArray({12, 13, 10, 11, 12, 13, 14, 10, 11}));
    // Looping changes the control points only; the knots are those of the open curve.
    EXPECT_EQ(looped.Knots(), open.Knots());
}

TEST(BSplineTest, OpenCurvesStartAndEndOnTheirEndSamplesAndClampOutside) {
    // Uneven spacing, so the ends do not come out right merely because the times are regular.
    const std::vector<float> times = {0.5f, 0.7f, 1.6f, 2.0f, 3.25f};
    for (int order = 1; order <= 4; ++order) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        const BSpline3d spline(kSamples5, times, order, false);
        EXPECT_THAT(spline.Evaluate(spline.BeginTime()), IsNear(kSamples5.front(), nearTolerance));
        EXPECT_THAT(spline.Evaluate(spline.EndTime()), IsNear(kSamples5.back(), nearTolerance));
        // The tolerance of 0 demands the same value as at the end itself, not just a close one.
        EXPECT_THAT(spline.Evaluate(-100), IsNear(spline.Evaluate(spline.BeginTime()), 0));
        EXPECT_THAT(spline.Evaluate(100), IsNear(spline.Evaluate(spline.EndTime()), 0));
    }
}

TEST(BSplineTest, BasisFunctionsSumToOneAcrossTheCurve) {
    const std::vector<float> times = {0, 0.3f, 1.1f, 2, 2.4f, 4};
    // The basis depends on the knots alone, so zeros serve as samples; only their number matters.
    const std::vector<float> samples(times.size(), 0.0f);
    for (int order = 0; order <= 4; ++order) {
        const BSpline1d spline(samples, times, order, false);
        // 0.3 and 1.1 are sample times, where odd orders have knots; 0.15, 0.7 and 2.2 lie halfway
        // between samples, where even orders have them. The last time, 4, needs care because a
        // basis made of half-open spans would sum to 0 there.
        for (float t : {0.0f, 0.15f, 0.3f, 0.7f, 1.1f, 2.2f, 3.9f, 4.0f}) {
            float sum = 0;
            for (int j = 0; j < static_cast<int>(spline.Points().size()); ++j)
                sum += spline.CalcBasis(j, t);
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << "order " << order << " at " << t;
        }
    }
}

TEST(BSplineTest, OrderOneIsThePolylineThroughTheSamples) {
    const std::vector<float> samples = {0, 4, 2, -2, 6};
    const BSpline1d spline(samples, kTimes5, 1, false);
    // Halfway from 0 to 4 is 2; a quarter of the way from 2 to −2 is 1.
    EXPECT_FLOAT_EQ(spline.Evaluate(0.5f), 2.0f);
    EXPECT_FLOAT_EQ(spline.Evaluate(2.25f), 1.0f);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(spline.Evaluate(static_cast<float>(i)), samples[i]);
}

TEST(BSplineTest, TheScalarAndVectorFlavoursAgree) {
    std::vector<float> xs;
    for (const Vector3& p : kSamples5) xs.push_back(p.x);
    for (bool loop : {false, true}) {
        const BSpline3d curve(kSamples5, kTimes5, 2, loop);
        const BSpline1d scalar(xs, kTimes5, 2, loop);
        // Compared exactly, so both flavours must do the same arithmetic in the same order. The
        // times run past both ends to cover clamping too.
        for (float t = -0.5f; t < 4.5f; t += 0.3f) EXPECT_EQ(curve.Evaluate(t).x, scalar.Evaluate(t));
    }
}

TEST(BSplineTest, OneSampleGivesAConstantCurve) {
    const std::vector<Vector3> samples = {{1, 2, 3}};
    const std::vector<float> times = {7};
    for (bool loop : {false, true}) {
        const BSpline3d spline(samples, times, 2, loop);
        // The requested order 2 drops to 0, since a single sample supports no more; the one point
        // then holds at any time.
        EXPECT_EQ(spline.Order(), 0);
        EXPECT_EQ(spline.Points().size(), 1u);
        EXPECT_THAT(spline.Knots(), ElementsAreArray({7.0f, 7.0f}));
        EXPECT_EQ(spline.IntervalCount(), 2);
        for (float t : {-3.0f, 7.0f, 20.0f})
            EXPECT_THAT(spline.Evaluate(t), IsNear(Vector3{1, 2, 3}, 0));
    }
}

TEST(BSplineTest, EqualTimesForSeveralSamplesGiveZeroEverywhere) {
    const std::vector<Vector3> samples = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    const std::vector<float> times = {5, 5, 5};
    // All knots coincide, so no span has any width and nothing weights the points. The result is
    // zero even at t = 5, unlike the single-sample curve, which keeps its value.
    const BSpline3d spline(samples, times, 2, false);
    for (float t : {4.0f, 5.0f, 6.0f}) EXPECT_THAT(spline.Evaluate(t), IsNear(Vector3::zero, 0));
}

TEST(BSplineTest, SamplingStepsByRepeatedAdditionAndEndsOnTheExactEnd) {
    const std::vector<float> samples = {3, 8, -1};
    struct Case {
        std::vector<float> times;
        float step;
        std::vector<float> sampleTimes;
    };
    // A step of 0.3 reaches 0.9 and then adds the end; a step of 5 overshoots at once and leaves
    // just the two ends; a curve of zero length gives one sample.
    const Case cases[] = {
        {{0, 0.5f, 1}, 0.25f, {0, 0.25f, 0.5f, 0.75f, 1}},
        // In floats the tenth addition of 0.1 passes 1, so 0.9 is followed by the end.
        {{0, 0.5f, 1}, 0.1f, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1}},
        {{0, 0.5f, 1}, 0.3f, {0, 0.3f, 0.6f, 0.9f, 1}},
        {{0, 0.5f, 1}, 5, {0, 1}},
        {{2, 2, 2}, 0.25f, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        const BSpline1d spline(samples, c.times, 2, false);
        // The stale 42 shows that sampling replaces what the vector held instead of appending.
        std::vector<float> out = {42};
        spline.Evaluate(out, c.step);
        ASSERT_EQ(out.size(), c.sampleTimes.size());
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], spline.Evaluate(c.sampleTimes[i]), 1e-5f) << "at " << i;
        // Exact, because the last sample is taken at the end time itself and not at a summed time
        // that may have drifted.
        EXPECT_EQ(out.back(), spline.Evaluate(spline.EndTime()));
    }
}

TEST(BSplineTest, SamplingRefusesAStepThatDoesNotAdvance) {
    const std::vector<float> samples = {1, 2};
    const std::vector<float> times = {0, 1};
    const BSpline1d spline(samples, times, 1, false);
    // NaN compares false with everything, so a check written as step <= 0 would let it through.
    for (float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        std::vector<float> out = {42, 43};
        try {
            spline.Evaluate(out, step);
            ADD_FAILURE() << "no error for step " << step;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "stepT must > 0.");
        }
        // The step is checked before the output is cleared, so a refused call leaves the caller's
        // data alone.
        EXPECT_THAT(out, ElementsAreArray({42, 43}));
    }

    // A positive step below the rounding of the time would loop for ever.
    const std::vector<float> late = {1e6f, 1e6f + 1};
    // Near 1e6 neighbouring floats are 0.0625 apart, so adding 0.001 gives the same time again.
    const BSpline1d lateSpline(samples, late, 1, false);
    std::vector<float> out;
    EXPECT_THROW(lateSpline.Evaluate(out, 1e-3f), std::invalid_argument);
}

TEST(BSplineTest, RefusesSampleListsItCannotBuildFrom) {
    const std::vector<float> none;
    const std::vector<float> three = {1, 2, 3};
    const std::vector<float> two = {0, 1};
    EXPECT_THROW(BSpline1d(none, none, 2, false), std::out_of_range);
    EXPECT_THROW(BSpline1d(three, two, 2, false), std::out_of_range);
    // The looped lead starts at sample count − order: 3 − 4 = −1 does not exist, while order 3
    // starts at sample 0 and works.
    EXPECT_THROW(BSpline1d(three, three, 4, true), std::out_of_range);
    EXPECT_NO_THROW(BSpline1d(three, three, 3, true));
    EXPECT_THROW(BSpline1d(three, three, -1, false), std::invalid_argument);

    const BSpline1d spline(three, three, 2, false);
    EXPECT_THROW(spline.CalcBasis(-1, 1.0f), std::out_of_range);
    // Three samples at order 2 make 3 + 2 = 5 points, so 4 is the last valid index.
    EXPECT_THROW(spline.CalcBasis(5, 1.0f), std::out_of_range);
    EXPECT_THROW(spline.CalcBasis(0, 7, 1.0f), std::out_of_range);
}

TEST(BSplineTest, DumpLogsPointsAndKnotsAsOneEntry) {
    Engine::LogCapture log;
    const std::vector<float> one = {3};
    const std::vector<float> zero = {0};
    // The single sample brings the order down to 0, which leaves one point and the time written
    // twice as knots.
    BSpline1d(one, zero, 2, false).Dump();

    const std::vector<Vector3> samples = {{1, 2.5f, -3}, {0.1f, 0, 10}};
    const std::vector<float> times = {0, 0.25f};
    BSpline3d(samples, times, 1, false).Dump();

    const auto messages = log.Messages();
    // Must stop the test on failure, as the lines below index into the messages.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, "Points:\n\t0 3\nKnots:\n0 0\n1 0");
    EXPECT_EQ(messages[0].type, Engine::LogType::Log);
    // Vector points are written with two decimals, while knots and scalar points keep their short
    // form.
    EXPECT_EQ(messages[1].message,
              "Points:\n\t0 (1.00, 2.50, -3.00)\n\t1 (0.10, 0.00, 10.00)\n"
              "Knots:\n0 0\n1 0\n2 0.25\n3 0.25");
}

}  // namespace
}  // namespace Vortil
