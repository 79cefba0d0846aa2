#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Time.h"
#include "engine/scene/TweenExtensions.h"
#include "engine/scene/World.h"

using namespace Engine;

namespace {

// Mixes every float of every transform, bit for bit.
std::uint64_t HashWorld(const World& world) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    for (const auto& go : world.Objects()) {
        const Vector3 p = go->transform().position();
        const Quaternion q = go->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    return h;
}

Task<void> SlowDownAndBack() {
    co_await Delay(0.5);
    Time::SetTimeScale(0.25f);
    co_await Delay(0.3, DelayType::Realtime);
    Time::SetTimeScale(1.f);
}

// Bodies fall onto a floor and bounce off each other, tweened movers cross the scene,
// a task changes the time scale: then the world is hashed after a fixed number of frames.
std::uint64_t RunScene(int frames) {
    World world;
    auto& floor = world.CreateGameObject("floor");
    floor.AddComponent<BoxCollider>().SetSize(Vector3(40, 1, 40));
    for (int i = 0; i < 30; ++i) {
        auto& ball = world.CreateGameObject("ball");
        ball.transform().SetPosition(Vector3(static_cast<float>(i % 5) * 0.9f, 2.f + static_cast<float>(i) * 0.7f,
                                             static_cast<float>(i / 5) * 0.9f));
        ball.AddComponent<SphereCollider>().SetRadius(0.4f);
        ball.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 10; ++i) {
        auto& mover = world.CreateGameObject("mover");
        DOMove(mover.transform(), Vector3(static_cast<float>(i), 0, 10), 1.f + 0.1f * static_cast<float>(i))
            .SetEase(static_cast<Ease>(i % 8));
    }
    SlowDownAndBack().Forget();
    world.StepFrames(frames);
    return HashWorld(world);
}

TEST(Determinism, TheSameScenePlayedTwiceOnTheVirtualClockEndsBitForBitTheSame) {
    const std::uint64_t first = RunScene(240);
    const std::uint64_t second = RunScene(240);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, RunScene(241));  // the hash does see the world move
}

}  // namespace
