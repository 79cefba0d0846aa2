/*
 * Feeds AdvanceFrame runs of made-up real time steps and checks the timing it returns, so no real
 * clock is involved. The first table covers scaled time, the stall cap and the number of fixed
 * steps; the second covers how real time is shared out among fixed steps. Each case starts from a
 * fresh TimeState, which carries the leftover time from frame to frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/FrameTiming.h"

using namespace Engine;

namespace {

struct Case {
    const char* name;
    double timeScale;
    double realDelta;
    int frames;
    double expectedDelta;      // of the last frame
    int expectedFixedTotal;    // over all frames
};

TEST(FrameTiming, ScaledStepAndFixedStepCountFollowRealTimeScaleAndCap) {
    // The counts follow from a default fixed step of 0.02: one second gives 50 steps, and half
    // speed 25. A stall of 2 s is cut to 1/3 s, which holds 16 whole steps, as 16 * 0.02 = 0.32.
    const Case cases[] = {
        {"sixty frames a second", 1.0, 1.0 / 60, 60, 1.0 / 60, 50},
        {"half speed", 0.5, 1.0 / 60, 60, 0.5 / 60, 25},
        {"time scale zero runs no fixed step", 0.0, 1.0 / 60, 600, 0.0, 0},
        {"a stall is capped at maximumDeltaTime", 1.0, 2.0, 1, 1.0 / 3, 16},
        {"tiny steps accumulate to whole fixed steps", 1.0, 0.001, 1000, 0.001, 50},
        {"a frame landing on a step boundary takes it", 1.0, 0.02, 10, 0.02, 10},
    };
    for (const Case& c : cases) {
        TimeState state;
        TimeSettings settings;
        settings.timeScale = c.timeScale;
        FrameTiming last;
        int fixedTotal = 0;
        for (int i = 0; i < c.frames; ++i) {
            last = AdvanceFrame(state, settings, c.realDelta);
            fixedTotal += last.fixedSteps;
        }
        EXPECT_NEAR(last.deltaTime, c.expectedDelta, 1e-12) << c.name;
        EXPECT_EQ(fixedTotal, c.expectedFixedTotal) << c.name;
        // The unscaled step ignores both scale and cap: the stalled frame still reports 2 s.
        EXPECT_NEAR(last.unscaledDeltaTime, c.realDelta, 1e-12) << c.name;
        // Fixed time may trail scaled time but never pass it, apart from rounding.
        EXPECT_LE(state.fixedTime, state.time + 1e-9) << c.name;
    }
}

struct RealTimeCase {
    const char* name;
    std::vector<std::pair<double, double>> frames;  // time scale, real step
    // Of the last frame:
    int fixedSteps;
    // The real time each fixed step of the frame stands for.
    double fixedUnscaledDeltaTime;  // checked when fixedSteps > 0
    bool catchUp;
    double withoutStep;
};

TEST(FrameTiming, FixedStepsShareTheRealTimeSinceTheFixedStepWorkLastHadIt) {
    const double f = 1.0 / 60;
    // At scale 0.5 three frames add up to 0.025 scaled seconds, so the first step falls in the
    // third. It gets f and not 3f, as the first two frames' time was already handed over. At scale
    // 0 the time is held instead: 3 * 0.1 + 0.02 = 0.32.
    const RealTimeCase cases[] = {
        {"two steps in a frame split its real time", {{1.0, 0.04}}, 2, 0.02, false, 0},
        {"deep slow motion hands each frame's real time over at once",
         {{0.1, f}, {0.1, f}},
         0,
         0,
         true,
         f},
        {"after a hand-over the next step stands only for what follows",
         {{0.5, f}, {0.5, f}, {0.5, f}},
         1,
         f,
         false,
         0},
        {"time scale 0 hands nothing over and holds the real time for the next step",
         {{0.0, 0.1}, {0.0, 0.1}, {0.0, 0.1}},
         0,
         0,
         false,
         0},
        {"the held real time goes to the first step after time scale 0",
         {{0.0, 0.1}, {0.0, 0.1}, {0.0, 0.1}, {1.0, 0.02}},
         1,
         0.32,
         false,
         0},
    };
    for (const RealTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimeState state;
        TimeSettings settings;
        FrameTiming last;
        for (auto [scale, real] : c.frames) {
            // Set anew for each frame, so a case can change speed midway while the state runs on.
            settings.timeScale = scale;
            last = AdvanceFrame(state, settings, real);
        }
        EXPECT_EQ(last.fixedSteps, c.fixedSteps);
        if (c.fixedSteps > 0) {
            EXPECT_NEAR(last.fixedUnscaledDeltaTime, c.fixedUnscaledDeltaTime, 1e-12);
        }
        EXPECT_EQ(last.fixedRealTimeCatchUp, c.catchUp);
        EXPECT_NEAR(last.fixedRealTimeWithoutStep, c.withoutStep, 1e-12);
    }
}

}  // namespace
