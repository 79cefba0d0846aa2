/*
 * Checks a walk along a polyline that returns points a given step apart, starting with the first
 * point and carrying leftover distance across corners and empty segments. A walk that runs too
 * long stops at a limit, logs one exception entry and still returns the points placed so far.
 */
#include "mathlib/PathPointEqualizer.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/math/Vector3.h"

namespace Vortil {
namespace {

using Engine::LogType;
using Engine::Vector3;

TEST(PathPointEqualizerTest, PlacesPointsAStepApartAlongThePath) {
    struct Case {
        const char* name;
        std::vector<Vector3> path;
        float step;
        std::vector<Vector3> expected;
    };
    // Distance is measured along the path: with step 0.75 the third point is 1.5 along, which is
    // 0.5 past the corner at 1, hence (1, 0, 0.5). A step landing on the very end adds no point,
    // so step 0.5 over length 1 stops at 0.5.
    const Case cases[] = {
        {"straight, end missed",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         0.4f,
         {{0, 0, 0}, {0.4f, 0, 0}, {0.8f, 0, 0}, {1.2f, 0, 0}, {1.6f, 0, 0}}},
        {"one segment", {{0, 0, 0}, {1, 0, 0}}, 0.5f, {{0, 0, 0}, {0.5f, 0, 0}}},
        {"around a corner",
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
         0.75f,
         {{0, 0, 0}, {0.75f, 0, 0}, {1, 0, 0.5f}}},
        {"landing on the corner",
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
         0.5f,
         {{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 0, 0.5f}}},
        {"empty segments are crossed",
         {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         0.4f,
         {{0, 0, 0}, {0.4f, 0, 0}, {0.8f, 0, 0}, {1.2f, 0, 0}, {1.6f, 0, 0}}},
        {"a step past the whole path", {{0, 0, 0}, {1, 0, 0}}, 3, {{0, 0, 0}}},
        {"a single point", {{5, 5, 5}}, 0.5f, {}},
        {"no points", {}, 0.5f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        const std::vector<Vector3> out = PathPointEqualizer::Equalize(c.path, c.step);
        ASSERT_EQ(out.size(), c.expected.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].x, c.expected[i].x, 1e-5f) << i;
            EXPECT_NEAR(out[i].y, c.expected[i].y, 1e-5f) << i;
            EXPECT_NEAR(out[i].z, c.expected[i].z, 1e-5f) << i;
        }
        // An ordinary path, and an empty one too, must finish without reaching the limit, which
        // would leave a log entry.
        EXPECT_TRUE(log.Messages().empty());
    }
}

TEST(PathPointEqualizerTest, AStepThatNeverAdvancesStopsAtTheLimitAndLogs) {
    Engine::LogCapture log;
    const std::vector<Vector3> path = {{0, 0, 0}, {1, 0, 0}};
    // Step 0 places the start again and again, so nothing but the limit ends the walk.
    const std::vector<Vector3> out = PathPointEqualizer::Equalize(path, 0);
    EXPECT_EQ(out.size(), 10001u);
    EXPECT_EQ(out.back().x, 0.0f);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "TooLongPath(0) 0/2\t 0\t 0  --  0 1"));
}

TEST(PathPointEqualizerTest, CrossingTooManySegmentsStopsAtTheLimitAndLogs) {
    // 20000 tiny segments with a long step: the crossings alone pass the limit.
    std::vector<Vector3> path;
    // The path is about 20 units long in pieces of 0.001, so a step of 1 crosses about 1000
    // segments per point.
    for (int i = 0; i <= 20000; ++i) path.push_back({0.001f * static_cast<float>(i), 0, 0});
    Engine::LogCapture log;
    const std::vector<Vector3> out = PathPointEqualizer::Equalize(path, 1);
    // Crossings count towards the limit: some ten thousand of them at about 1000 per point leave
    // about ten points, not the twenty or so the full path would give. The range from 9 to 11
    // absorbs rounding in the summed lengths.
    EXPECT_GE(out.size(), 9u);
    EXPECT_LE(out.size(), 11u);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains(LogType::Exception, "TooLongPath(1) "));
}

}  // namespace
}  // namespace Vortil
