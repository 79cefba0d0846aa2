// CubicSpline and QuadSpline share their fit; the typed tests cover both.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"
#include "mathlib/CubicSpline.h"
#include "mathlib/QuadSpline.h"
#include "support/Near.h"

namespace Vortil {
using Support::IsNear;

namespace {

using Engine::Vector3;

// For values that go through evaluation and so pick up rounding. Checks on coefficients and
// constant pieces use 0 instead.
constexpr float nearTolerance = 1e-5f;

// Point i is i times (1, 0.5, −2), so the exact position at any time t is t times that step, which
// also gives the expected value between points.
std::vector<Vector3> Line(int n) {
    std::vector<Vector3> points;
    for (int i = 0; i < n; ++i) points.push_back(Vector3(1, 0.5f, -2) * static_cast<float>(i));
    return points;
}

// A spiral sampled coarsely enough that few pieces can cover it.
std::vector<Vector3> Spiral(int n) {
    // Each step turns 0.6 radians on a radius of 3 and climbs 0.3. The 24 points used below cover
    // 23 · 0.6 = 13.8 radians, a little over two turns.
    std::vector<Vector3> points;
    for (int i = 0; i < n; ++i) {
        const float a = 0.6f * static_cast<float>(i);
        points.push_back({3 * std::cos(a), 0.3f * static_cast<float>(i), 3 * std::sin(a)});
    }
    return points;
}

// Empty fixture: the type parameter picks the spline, so each typed test runs once for CubicSpline
// and once for QuadSpline.
template <typename S>
class ErrorBoundedSplineTest : public testing::Test {};
using Splines = testing::Types<CubicSpline, QuadSpline>;
TYPED_TEST_SUITE(ErrorBoundedSplineTest, Splines);

TYPED_TEST(ErrorBoundedSplineTest, TwoPointsGiveTheStraightSegment) {
    const std::vector<Vector3> points = {{1, 1, 1}, {3, 5, -1}};
    const TypeParam spline(points, 0.01f);
    ASSERT_EQ(spline.IntervalCount(), 1);
    EXPECT_EQ(spline.BeginTime(), 0.0f);
    EXPECT_EQ(spline.EndTime(), 1.0f);
    EXPECT_THAT(spline.Evaluate(0), IsNear(points[0], nearTolerance));
    // Time counts point indices, so 0.5 is halfway between (1, 1, 1) and (3, 5, −1), which is (2,
    // 3, 0).
    EXPECT_THAT(spline.Evaluate(0.5f), IsNear(Vector3{2, 3, 0}, nearTolerance));
    EXPECT_THAT(spline.Evaluate(0.25f), IsNear(Vector3{1.5f, 2, 0.5f}, nearTolerance));
    EXPECT_THAT(spline.Evaluate(1), IsNear(points[1], nearTolerance));
}

TYPED_TEST(ErrorBoundedSplineTest, PointsOnALineNeedOnePieceThatEndsOnTheLastPoint) {
    const std::vector<Vector3> points = Line(7);
    const TypeParam spline(points, 0.01f);
    ASSERT_EQ(spline.IntervalCount(), 1);
    EXPECT_EQ(spline.BeginTime(), 0.0f);
    EXPECT_EQ(spline.EndTime(), 6.0f);
    // The piece spans six indices and still meets every point at its own index.
    for (int i = 0; i < 7; ++i)
        EXPECT_THAT(spline.Evaluate(static_cast<float>(i)), IsNear(points[i], 1e-4f));
}

TYPED_TEST(ErrorBoundedSplineTest, ANegativeBoundGivesOnePiecePerNeighbourPair) {
    const std::vector<Vector3> points = Line(6);
    // A distance is never below 0, so no piece that skips a point can meet a bound of −1. Only
    // neighbouring points are joined, and six points give five pieces.
    const TypeParam spline(points, -1);
    ASSERT_EQ(spline.IntervalCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(spline.Intervals()[i].BeginT(), static_cast<float>(i));
        EXPECT_EQ(spline.Intervals()[i].EndT(), static_cast<float>(i + 1));
    }
}

TYPED_TEST(ErrorBoundedSplineTest, ConsecutivePiecesMeetOnThePointsAndKeepTheBound) {
    const std::vector<Vector3> points = Spiral(24);
    for (float maxError : {0.05f, 0.3f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "maxError " << maxError);
        const TypeParam spline(points, maxError);
        const auto& pieces = spline.Intervals();
        ASSERT_GE(pieces.size(), 1u);
        // One piece per neighbour pair is the most there can be: 23 for 24 points.
        ASSERT_LE(pieces.size(), points.size() - 1);
        EXPECT_EQ(pieces.front().BeginT(), 0.0f);
        EXPECT_EQ(pieces.back().EndT(), 23.0f);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto& piece = pieces[i];
            // Piece times are point indices stored as floats, so they convert back to the
            // subscripts of the points where the piece starts and ends.
            const int begin = static_cast<int>(piece.BeginT());
            const int end = static_cast<int>(piece.EndT());
            EXPECT_THAT(piece.Evaluate(piece.BeginT()), IsNear(points[begin], 1e-4f));
            EXPECT_THAT(piece.Evaluate(piece.EndT()), IsNear(points[end], 1e-4f));
            if (i + 1 < pieces.size()) {
                // Together with the first piece starting at 0 and the last ending at 23, this
                // shows that the pieces cover the whole time range without gap or overlap.
                EXPECT_EQ(pieces[i + 1].BeginT(), piece.EndT());
            }
            // Only the points strictly inside the piece are measured against maxError, as its ends
            // were already checked more tightly. A piece between two neighbours has none.
            for (int k = begin + 1; k < end; ++k) {
                EXPECT_LE((piece.Evaluate(static_cast<float>(k)) - points[k]).magnitude(), maxError);
            }
        }
    }
    // A looser bound never needs more pieces.
    EXPECT_LE(TypeParam(points, 1.0f).IntervalCount(), TypeParam(points, 0.05f).IntervalCount());
    // Fewer than 23 pieces means that at least one spans several points. Without this, a fit that
    // never merged anything would pass the checks above.
    EXPECT_LT(TypeParam(points, 1.0f).IntervalCount(), 23);
}

TYPED_TEST(ErrorBoundedSplineTest, OneOrNoPointsGiveAConstantPieceAtTimeZero) {
    const TypeParam one(std::vector<Vector3>{{2, 3, 4}}, 0.1f);
    ASSERT_EQ(one.IntervalCount(), 1);
    EXPECT_EQ(one.EndTime(), 0.0f);
    // Time 5 lies past the end at 0, and the single point must still come back exactly.
    EXPECT_THAT(one.Evaluate(5), IsNear(Vector3{2, 3, 4}, 0));

    const TypeParam none(std::vector<Vector3>{}, 0.1f);
    // No points still give one piece, constant at the zero vector, so evaluating needs no special
    // case for an empty spline.
    ASSERT_EQ(none.IntervalCount(), 1);
    EXPECT_EQ(none.BeginTime(), 0.0f);
    EXPECT_EQ(none.EndTime(), 0.0f);
    EXPECT_THAT(none.Evaluate(1), IsNear(Vector3::zero, 0));
}

TYPED_TEST(ErrorBoundedSplineTest, SamplesThroughTheSharedPieceLookup) {
    const std::vector<Vector3> points = Line(3);
    const TypeParam spline(points, 0.01f);
    std::vector<Vector3> out;
    spline.Evaluate(out, 0.5f);
    // Half steps from 0 to 2 give 0, 0.5, 1, 1.5 and 2, so both ends are sampled.
    ASSERT_EQ(out.size(), 5u);
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_THAT(out[i], IsNear(Vector3(1, 0.5f, -2) * (0.5f * static_cast<float>(i)), 1e-4f));
}

TEST(CubicSplineTest, CreateIntervalIsTheHermiteCurveOverAUnitParameter) {
    // From (0,0,0) with tangent (1,0,0) per index to (2,0,0) with tangent (0,1,0), over 2.
    const CubicSplineInterval3d piece =
        CubicSpline::CreateInterval({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3, 5);
    // Tangents are per index while the curve runs over a unit parameter, so the span of 2 doubles
    // them to (2, 0, 0) and (0, 2, 0). Then a3 = 2·p0 − 2·p1 + m0 + m1 = (−4 + 2, 2, 0) = (−2, 2,
    // 0).
    EXPECT_THAT(piece.a3, IsNear(Vector3{-2, 2, 0}, 0));
    EXPECT_THAT(piece.a2, IsNear(Vector3{2, -2, 0}, 0));
    EXPECT_THAT(piece.a1, IsNear(Vector3{2, 0, 0}, 0));
    EXPECT_THAT(piece.a0, IsNear(Vector3{0, 0, 0}, 0));
    EXPECT_EQ(piece.t0, 3.0f);
    EXPECT_EQ(piece.t1, 5.0f);
    EXPECT_THAT(piece.Evaluate(5), IsNear(Vector3{2, 0, 0}, nearTolerance));
    EXPECT_THAT(piece.EvaluateDerivative(3), IsNear(Vector3{1, 0, 0}, nearTolerance));
    // At the end 3·a3 + 2·a2 + a1 = (0, 2, 0), and dividing by the span of 2 returns the tangent
    // that was passed in.
    EXPECT_THAT(piece.EvaluateDerivative(5), IsNear(Vector3{0, 1, 0}, nearTolerance));
}

TEST(QuadSplineTest, CreateIntervalStartsWithTheTangentAndReachesTheEndPoint) {
    struct Case {
        float t0, t1;
        Vector3 a2, a1;
    };
    // From (1,0,0) with tangent (1,0,0) per index to (3,2,0).
    const Case cases[] = {{2, 3, {1, 2, 0}, {1, 0, 0}}, {2, 4, {0, 2, 0}, {2, 0, 0}}};
    for (const Case& c : cases) {
        const QuadSplineInterval3d piece =
            QuadSpline::CreateInterval({1, 0, 0}, {3, 2, 0}, {1, 0, 0}, c.t0, c.t1);
        // a1 is the tangent times the span, and a2 is what remains to reach the end point. Over a
        // span of 2, a1 = (2, 0, 0) and a2 = (2, 2, 0) − (2, 0, 0) = (0, 2, 0). No coefficient is
        // left for a tangent at the end, so only the start slope is checked.
        EXPECT_THAT(piece.a2, IsNear(c.a2, 0));
        EXPECT_THAT(piece.a1, IsNear(c.a1, 0));
        EXPECT_THAT(piece.a0, IsNear(Vector3{1, 0, 0}, 0));
        // The local parameter is zero at tCenter, which makes a0 the start point.
        EXPECT_EQ(piece.tCenter, c.t0);
        EXPECT_THAT(piece.Evaluate(c.t0), IsNear(Vector3{1, 0, 0}, nearTolerance));
        EXPECT_THAT(piece.EvaluateDerivative(c.t0), IsNear(Vector3{1, 0, 0}, nearTolerance));
        EXPECT_THAT(piece.Evaluate(c.t1), IsNear(Vector3{3, 2, 0}, nearTolerance));
    }
}

}  // namespace
}  // namespace Vortil
