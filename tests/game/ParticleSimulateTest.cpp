/*
 * Checks that ParticleSimulate advances its effect and the effect's child by real time, whatever
 * the time scale.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "game/ParticleSimulate.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class ParticleSimulateTest : public Testing::WorldFixture {};

TEST_F(ParticleSimulateTest, TheEffectAndItsChildrenRunOnRealTimeWhileGameTimeStands) {
    GameObject& go = Create("Sparks");
    auto& effect = go.AddComponent<ParticleSystem>();
    auto& child = Create("Smoke", &go.transform()).AddComponent<ParticleSystem>();
    effect.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    go.AddComponent<ParticleSimulate>().particleSystem = &effect;

    Time::SetTimeScale(0);
    Frames(FramesFor(0.5));
    EXPECT_NEAR(effect.time(), 0.5f, 1e-4f);
    EXPECT_NEAR(child.time(), 0.5f, 1e-4f);
    EXPECT_EQ(effect.particleCount(), 5);  // ten a second, never restarted

    // Half a second at this scale is 0.125 s of game time. Following game time would give 0.625,
    // adding it to real time 1.125; exactly 1.0 shows that real time alone counts.
    Time::SetTimeScale(0.25f);
    Frames(FramesFor(0.5));
    EXPECT_NEAR(effect.time(), 1.0f, 1e-4f);
    EXPECT_EQ(effect.particleCount(), 10);
}

}  // namespace
