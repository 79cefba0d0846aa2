#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/CharacterPose.h"

using Engine::AnimatorStateInfo;
using Engine::CharacterPose;
using Engine::PoseKind;
using Engine::Vector3;

namespace {

AnimatorStateInfo State(const char* name, float normalizedTime, bool loop) {
    AnimatorStateInfo info;
    info.name = name;
    info.normalizedTime = normalizedTime;
    info.loop = loop;
    info.length = 1;
    return info;
}

// Where the body's local forward and up point under the pose.
Vector3 Forward(const Engine::Matrix4x4& m) {
    return m.MultiplyVector(Vector3::forward).normalized();
}
Vector3 Up(const Engine::Matrix4x4& m) {
    return m.MultiplyVector(Vector3::up);
}

}  // namespace

TEST(GfxPose, StateNamesPickTheMovement) {
    struct Case {
        const char* name;
        PoseKind kind;
    };
    for (const Case& c : {Case{"Run", PoseKind::Run}, Case{"run_fast", PoseKind::Run},
                          Case{"Slash", PoseKind::Slash}, Case{"Attack2", PoseKind::Slash},
                          Case{"Finish", PoseKind::Finish}, Case{"Shoot", PoseKind::Shoot},
                          Case{"Shot2", PoseKind::Shoot}, Case{"Idle", PoseKind::Idle},
                          Case{"", PoseKind::Idle}, Case{"Dance", PoseKind::Idle}})
        EXPECT_EQ(Engine::PoseKindOf(c.name), c.kind) << c.name;
}

TEST(GfxPose, EachMovementPosesTheBodyItsOwnWay) {
    // Running leans forward and lifts the body between strides.
    const auto run = CharacterPose(State("Run", 0.125f, true));
    EXPECT_GT(Up(run).z, 0.15f);
    EXPECT_GT(run.GetPosition().y, 0.05f);
    // A looping state repeats each pass: 2.125 poses as 0.125.
    EXPECT_EQ(CharacterPose(State("Run", 2.125f, true)), run);
    // Slashing turns the body round, fast at first: past a half turn after a quarter of
    // the state, a whole turn at its end.
    EXPECT_LT(Forward(CharacterPose(State("Slash", 0.25f, false))).z, 0);
    EXPECT_GT(Forward(CharacterPose(State("Slash", 1, false))).z, 0.95f);
    // A state that does not loop holds its end.
    EXPECT_EQ(CharacterPose(State("Slash", 3, false)), CharacterPose(State("Slash", 1, false)));
    // Shooting kicks the body back; finishing squashes it; both come back to rest.
    EXPECT_LT(CharacterPose(State("Shoot", 0.5f, false)).GetPosition().z, -0.1f);
    EXPECT_LT(Up(CharacterPose(State("Finish", 0.5f, false))).y, 0.95f);
    for (const char* name : {"Shoot", "Finish"})
        EXPECT_EQ(CharacterPose(State(name, 1, false)), Engine::Matrix4x4::identity) << name;
    // A broken time poses as the start, never as garbage.
    const auto broken = CharacterPose(State("Run", std::nanf(""), true));
    for (float v : broken.m) EXPECT_TRUE(std::isfinite(v));
}
