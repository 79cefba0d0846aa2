#include <gtest/gtest.h>

#include "engine/async/Tween.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class SlowMotionTest : public Testing::WorldFixture {};

// The level's slow-down: the time scale tweened from 1 to 0 on the fixed step in real time.
// As the scale nears 0 the fixed steps come seconds apart; the tween must still end when
// its real duration has passed, not at the next fixed step.
TEST_F(SlowMotionTest, ASlowDownToZeroEndsOnTimeHoweverFarApartTheLastFixedStepsAre) {
    const struct {
        float duration;
        Ease ease;
    } cases[] = {{0.5f, Ease::OutQuad}, {0.5f, Ease::Linear}, {0.3f, Ease::OutQuad}, {1.0f, Ease::InQuad}};
    for (const auto& c : cases) {
        Time::SetTimeScale(1.f);
        Frames(3);
        const double start = Time::unscaledTime();
        bool done = false;
        Tween::To([] { return Time::timeScale(); }, [](float v) { Time::SetTimeScale(v); }, 0.f, c.duration)
            .SetEase(c.ease)
            .SetUpdate(UpdateType::Fixed, true)
            .OnComplete([&] { done = true; });
        FramesUntil([&] { return done; }, 600);
        const double took = Time::unscaledTime() - start;
        EXPECT_NEAR(took, c.duration, 2.0 / 60 + 1e-6) << c.duration;
        EXPECT_EQ(Time::timeScale(), 0.f);
    }
}

TEST_F(SlowMotionTest, AtTimeScaleZeroAFixedStepTweenStillStands) {
    Time::SetTimeScale(0.f);
    float value = 0;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 0.1f).SetUpdate(UpdateType::Fixed, true);
    Frames(60);
    EXPECT_EQ(value, 0.f);
}

}  // namespace
