#include <gtest/gtest.h>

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
        EXPECT_NEAR(last.unscaledDeltaTime, c.realDelta, 1e-12) << c.name;
        EXPECT_LE(state.fixedTime, state.time + 1e-9) << c.name;
    }
}

}  // namespace
