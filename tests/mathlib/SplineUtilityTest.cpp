#include "mathlib/SplineUtility.h"

#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/math/Vector3.h"
#include "mathlib/LinearSplineInterval.h"

namespace Vortil {
namespace {

using Engine::Vector3;
using testing::ElementsAreArray;
using testing::FloatNear;
using testing::Pointwise;

// Pieces from 2 to 4 (value t), from 4 to 5 (value 100 + t) and from 5 to 7 (value −t):
// each piece's value tells which piece answered.
const std::vector<LinearSplineInterval1d> kPieces = {
    {1, 2, 2, 4}, {1, 104, 4, 5}, {-1, -5, 5, 7}};

TEST(SplineUtilityTest, EvaluateAsksTheLastPieceStartingAtOrBeforeT) {
    struct Case {
        float t, value;
    };
    const Case cases[] = {
        {1, 0},     // before the spline: the first piece at time 0, not at its start
        {-3, 0},
        {2, 2},     // a piece's own start
        {3.5f, 3.5f},
        {4, 104},   // a shared boundary belongs to the later piece
        {4.5f, 104.5f},
        {5, -5},
        {7, -7},
        {9, -7},    // past the end: the end value
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SplineUtility::Evaluate(kPieces, c.t), c.value) << c.t;

    EXPECT_THROW(SplineUtility::Evaluate(std::vector<LinearSplineInterval1d>{}, 0), std::out_of_range);
}

TEST(SplineUtilityTest, SamplingStartsAtZeroAndIncludesTheEndOnlyWhenLandedOn) {
    std::vector<float> out = {42};
    SplineUtility::Evaluate(kPieces, out, 1.5f);
    // t = 0, 1.5 (first piece, extrapolated), 3, 4.5 (second), 6 (third); 7.5 > 7.
    EXPECT_THAT(out, Pointwise(FloatNear(1e-5f), {0.0f, 1.5f, 3.0f, 104.5f, -6.0f}));

    SplineUtility::Evaluate(kPieces, out, 1.75f);
    EXPECT_THAT(out, Pointwise(FloatNear(1e-5f), {0.0f, 1.75f, 3.5f, -5.25f, -7.0f}));

    std::vector<float> empty = {42};
    SplineUtility::Evaluate(std::vector<LinearSplineInterval1d>{}, empty, 1);
    EXPECT_TRUE(empty.empty());
}

TEST(SplineUtilityTest, SamplingRefusesAStepThatIsNotPositive) {
    for (float step : {0.0f, -2.0f}) {
        std::vector<float> out = {42};
        try {
            SplineUtility::Evaluate(kPieces, out, step);
            ADD_FAILURE() << "no error for step " << step;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "stepT must > 0.");
        }
        EXPECT_THAT(out, ElementsAreArray({42.0f}));
    }
}

TEST(SplineUtilityTest, DumpLogsOneLinePerPieceAsOneEntry) {
    Engine::LogCapture log;
    SplineUtility::Dump(kPieces);
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message,
              "0\t 2.0-4.0 1.000t + 2.000\n1\t 4.0-5.0 1.000t + 104.000\n2\t 5.0-7.0 -1.000t + -5.000");
}

TEST(SplineUtilityTest, MaxErrorMeasuresOnlyThePointsStrictlyInside) {
    // The line 2t from time 0, against points that stray from it by k at index k.
    const LinearSplineInterval1d line(2, 0, 0, 4);
    const std::vector<float> scalars = {100, 3, 2, 9, 100};
    EXPECT_FLOAT_EQ(SplineUtility::EvaluateMaxError(line, scalars, 0, 4), 3.0f);
    EXPECT_FLOAT_EQ(SplineUtility::EvaluateMaxError(line, scalars, 1, 3), 2.0f);
    EXPECT_EQ(SplineUtility::EvaluateMaxError(line, scalars, 2, 3), 0.0f);
    EXPECT_EQ(SplineUtility::EvaluateMaxError(line, scalars, 3, 3), 0.0f);

    const LinearSplineInterval3d line3({1, 0, 0}, {0, 0, 0}, 0, 3);
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 3, 4}, {2, 0, -1}, {3, 0, 0}};
    EXPECT_FLOAT_EQ(SplineUtility::EvaluateMaxError(line3, points, 0, 3), 5.0f);

    EXPECT_THROW(SplineUtility::EvaluateMaxError(line, scalars, 2, 6), std::out_of_range);
    EXPECT_THROW(SplineUtility::EvaluateMaxError(line, scalars, -2, 3), std::out_of_range);
}

}  // namespace
}  // namespace Vortil
