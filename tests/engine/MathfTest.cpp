/*
 * Pins down the numeric behaviour of the engine's Mathf helpers: rounding and saturating
 * conversion to int, relative comparison, wrapping, angle arithmetic, interpolation and damped
 * motion. Most tests walk a local table of inputs and expected results, and SCOPED_TRACE names the
 * row so that a failure can be told apart from its neighbours. EXPECT_EQ is used where the result
 * must match exactly, EXPECT_FLOAT_EQ where a few units in the last place may differ. The tests
 * share no state; within the damping test each result is the input of the next call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

using namespace Engine;

TEST(Mathf, RoundToIntRoundsHalvesToEven) {
    struct Case {
        float value;
        int expected;
    };
    // The odd-looking values catch rounding done as floor(x + 0.5). 0.49999997f is the largest
    // float below one half, and adding 0.5 to it rounds up to 1. At 8388609, which is 2^23 + 1,
    // floats are already whole numbers, and adding 0.5 would tie and go to 8388610.
    const Case cases[] = {
        {0.5f, 0},    {1.5f, 2},     {2.5f, 2},   {3.5f, 4},     {-0.5f, 0},
        {-1.5f, -2},  {-2.5f, -2},   {0.49999997f, 0},           {2.5000002f, 3},
        {2.6f, 3},    {-2.6f, -3},   {-2.4f, -2}, {0.0f, 0},     {8388609.0f, 8388609},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.expected);
        // The comparison uses ==, so a negative zero returned for -0.5 still equals the expected
        // 0.
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.expected));
    }
}

TEST(Mathf, FloorAndCeilToIntGoTowardTheRightInfinityAndSaturate) {
    struct Case {
        float value;
        int floor;
        int ceil;
    };
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // A cast to int truncates, which would give -1 for both results of -1.2. For 3e9, beyond the
    // int range, and for NaN such a cast is undefined in C++, so the helpers must catch these
    // before converting: they clamp to the nearest limit, and NaN becomes 0.
    const Case cases[] = {
        {1.2f, 1, 2},
        {-1.2f, -2, -1},
        {-2.0f, -2, -2},
        {3e9f, kMax, kMax},
        {-3e9f, kMin, kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil);
    }
    EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), kMax);
}

TEST(Mathf, ApproximatelyIsRelativeToTheLargerMagnitudeWithAFloorNearZero) {
    struct Case {
        float a;
        float b;
        bool expected;
    };
    // The tolerance is about a millionth of the larger magnitude. 1.0000001f is one float step
    // above 1, roughly 1.2e-7, and passes; 1.00001f is off by 1e-5 and does not.
    const Case cases[] = {
        {1.0f, 1.0f, true},
        {1.0f, 1.0000001f, true},
        {1.0f, 1.00001f, false},
        {0.0f, 1e-9f, true},      // inside the absolute floor
        {0.0f, -1e-9f, true},
        {0.0f, 1e-5f, false},
        {1e6f, 1e6f + 0.5f, true},  // one millionth of a million is 1
        {1e6f, 1e6f + 2.0f, false},
        {-1.0f, 1.0f, false},
        {-3.0f, -3.000001f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected);
        // Swapping the arguments must not change the answer, so the scale cannot be taken from the
        // first one alone.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected);
    }
}

TEST(Mathf, EpsilonIsTheSmallestPositiveFloat) {
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Half of the smallest subnormal lies midway between it and 0 and rounds to 0. The smallest
    // normal float would fail here, as its half is still a nonzero subnormal.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
}

TEST(Mathf, RepeatAndPingPongWrapNegativeValues) {
    struct Case {
        float t;
        float length;
        float repeat;
        float pingPong;
    };
    // Repeat stays in [0, length), so t = 3 with length 3 gives 0, while PingPong reaches the
    // length itself and gives 3. PingPong has a period of twice the length: -1 wraps to 5 in a
    // period of 6, and 3 - |5 - 3| is 1. A length of zero or less yields 0 from both.
    const Case cases[] = {
        {-1.0f, 3.0f, 2.0f, 1.0f},  {0.0f, 3.0f, 0.0f, 0.0f},   {3.0f, 3.0f, 0.0f, 3.0f},
        {4.0f, 3.0f, 1.0f, 2.0f},   {7.5f, 3.0f, 1.5f, 1.5f},   {-3.0f, 3.0f, 0.0f, 3.0f},
        {-7.0f, 3.0f, 2.0f, 1.0f},  {5.0f, 0.0f, 0.0f, 0.0f},   {5.0f, -2.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat);
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong);
    }
    // A value just below zero must not come back as the length itself.
    const float wrapped = Mathf::Repeat(-1e-9f, 360.0f);
    // In float, 360 - 1e-9 rounds to exactly 360, so adding the length to a tiny negative value is
    // not enough to stay below it.
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, 360.0f);
}

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float current;
        float target;
        float expected;
    };
    // Results lie in (-180, 180], and a half turn comes out positive. From -190 to 0 the raw
    // difference is 190, which becomes 190 - 360 = -170.
    const Case cases[] = {
        {0.0f, 90.0f, 90.0f},     {0.0f, 270.0f, -90.0f},  {350.0f, 10.0f, 20.0f},
        {10.0f, 350.0f, -20.0f},  {-190.0f, 0.0f, -170.0f}, {1080.0f, 90.0f, 90.0f},
        {0.0f, -450.0f, -90.0f},  {0.0f, 180.0f, 180.0f},   {45.0f, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.current, c.target), c.expected);
    }
}

TEST(Mathf, AngleInterpolationTakesTheShortWayRound) {
    // The result is not wrapped back below 360: the short turn from 350 to 10 is +20, so halfway
    // is 360, not 0. Likewise arriving at 10 below is reported as 370.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f);  // t clamped
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 370.0f);  // arrives, no overshoot
}

TEST(Mathf, InterpolationHelpersClampWhereTheirNamesSay) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // A reversed range works too: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);  // no division by zero
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The curve is t²(3 - 2t): 0.0625 · 2.5 = 0.15625 of the way from 0 to 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 3.0f, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(1.0f, 3.0f, 5.0f), 3.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(3.0f, 1.0f, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1.0f);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershootAndRespectsMaxSpeed) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int step = 0; step < 200; ++step) {
        // The same velocity variable goes into every call of one motion, and it is set back to 0
        // before the unrelated motion below.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 20.0f, 0.02f);
        ASSERT_LE(value, 10.0f);
        ASSERT_GE(value, previous);
        // At 20 units/s a step of 0.02 s may cover at most 0.4 units; the factor 1.0001 leaves
        // room for float rounding.
        ASSERT_LE(value - previous, 20.0f * 0.02f * 1.0001f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // One long step lands on the target instead of shooting past it.
    velocity = 0.0f;
    const float landed = Mathf::SmoothDamp(0.0f, 1.0f, velocity, 0.1f, Mathf::Infinity, 10.0f);
    EXPECT_LE(landed, 1.0f);
    EXPECT_NEAR(landed, 1.0f, 1e-3f);
}
