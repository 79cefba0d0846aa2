#include <gtest/gtest.h>

#include "engine/render/TrailRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using Engine::TrailRenderer;
using Engine::Vector3;

namespace {

// Moves its object one unit along x every frame, in Update.
class Runner : public Engine::Component {
public:
    void Update() override { transform().Translate({1, 0, 0}); }
};

class RenderTrailTest : public Testing::WorldFixture {
protected:
    RenderTrailTest() {
        auto& hero = Create("hero");
        runner = &hero.AddComponent<Runner>();
        trail = &hero.AddComponent<TrailRenderer>();
        trail->SetMinVertexDistance(0);
    }
    double now() { return world().timeState().time; }

    Runner* runner = nullptr;
    TrailRenderer* trail = nullptr;
};

}  // namespace

TEST_F(RenderTrailTest, ATrailDropsPointsOlderThanItsTime) {
    trail->SetTime(0.09f);  // a little over five frames
    Frames(30);
    ASSERT_EQ(trail->positionCount(), 6);
    for (int i = 0; i < trail->positionCount(); ++i) EXPECT_LE(trail->AgeOf(i, now()), 0.09f);
    EXPECT_EQ(trail->GetPosition(5), trail->transform().position());  // newest last
    EXPECT_EQ(trail->GetPosition(0), Vector3(25, 0, 0));              // five frames back

    trail->SetTime(0.04f);  // a shrinking trail loses its tail on the next frame
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 3);
}

TEST_F(RenderTrailTest, PointsAgeOnGameTimeSoSlowMotionHoldsTheTrail) {
    trail->SetTime(0.09f);
    Frames(10);
    Engine::Time::SetTimeScale(0);
    Frames(30);  // the hero still moves in Update, but no game time passes
    EXPECT_EQ(trail->positionCount(), 36);
    Engine::Time::SetTimeScale(1);
    Frames(6);  // everything from before and during the freeze is now 0.1 s old
    EXPECT_EQ(trail->positionCount(), 6);
}

TEST_F(RenderTrailTest, NoNewPointsWhileNotEmittingOrDisabledAndOldOnesStillExpire) {
    trail->SetTime(0.5f);
    Frames(10);
    trail->SetEmitting(false);
    Frames(5);
    EXPECT_EQ(trail->positionCount(), 10);
    EXPECT_EQ(trail->GetPosition(9), Vector3(10, 0, 0));
    Frames(FramesFor(0.5));
    EXPECT_EQ(trail->positionCount(), 0);

    trail->SetEmitting(true);
    Frames(3);
    trail->SetEnabled(false);
    Frames(FramesFor(1.0));
    EXPECT_EQ(trail->positionCount(), 3);  // a disabled trail is left alone
    trail->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1);  // the stale streak is gone at once
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderTrailTest, AStandingObjectAddsNoPointsCloserThanTheMinimumDistance) {
    runner->SetEnabled(false);
    trail->SetMinVertexDistance(0.1f);
    Frames(10);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->transform().Translate({0.05f, 0, 0});
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->transform().Translate({0.1f, 0, 0});
    Frames(1);
    EXPECT_EQ(trail->positionCount(), 2);
}
