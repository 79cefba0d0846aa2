#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/GroundProbe.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

constexpr int Ground = 8;
constexpr int GroundMask = 1 << Ground;
constexpr float Tolerance = 0.05f;

class GroundProbeTest : public Testing::WorldFixture {
protected:
    BoxCollider& Box(const char* name, Vector3 centre, Vector3 size, int layer = Ground) {
        GameObject& go = Create(name);
        go.transform().SetPosition(centre);
        go.SetLayer(layer);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    // Unit tiles side by side with their tops at 1, a step down to 0.9, a wall on the
    // tiles, a tile turned about the vertical, a ball, a trigger and a box on another
    // layer: every kind of edge the probe must agree with a ray on.
    void BuildLevel() {
        Box("Tile", {0, 0.5f, 0}, {1, 1, 1});
        Box("Tile", {1, 0.5f, 0}, {1, 1, 1});
        Box("Tile", {0, 0.5f, 1}, {1, 1, 1});
        Box("Step", {2, 0.45f, 0}, {1, 0.9f, 1});
        Box("Ledge", {1, 0.51f, 1}, {1, 1.02f, 1});  // its top a little above the tiles'
        Box("Wall", {0, 1.5f, 1}, {1, 1, 0.2f});
        Box("Turned", {-1, 0.5f, 0}, {1, 1, 1}).transform().SetEulerAngles({0, 30, 0});
        GameObject& ball = Create("Ball");
        ball.transform().SetPosition({0, 1.2f, -1});
        ball.SetLayer(Ground);
        ball.AddComponent<SphereCollider>().SetRadius(0.3f);
        Box("Zone", {2, 1.5f, 1}, {1, 1, 1}).SetIsTrigger(true);
        Box("Elsewhere", {1, 1.5f, -1}, {1, 1, 1}, 0);
    }
    static bool FullAnswer(const Vector3& origin, float height, float maxDistance) {
        RaycastHit hit;
        return Physics::Raycast(origin, Vector3::down, hit, maxDistance, GroundMask) &&
               std::abs(hit.point().y - height) < Tolerance;
    }
    static std::vector<float> Across(std::initializer_list<float> edges) {
        // Around each edge: well inside, near it, on it, hardly beside it, clear of it.
        static const float offsets[] = {-0.25f, -0.02f, -0.0011f, -0.0009f, -1e-4f, -1e-6f, 0,
                                        1e-6f,  1e-4f,  0.0009f,  0.0011f,  0.02f,  0.25f};
        std::vector<float> values;
        for (const float e : edges)
            for (const float o : offsets) values.push_back(e + o);
        return values;
    }
};

TEST_F(GroundProbeTest, AgreesWithTheRayAcrossEveryEdgeHeightAndReach) {
    BuildLevel();
    const std::vector<float> xs = Across({-1.5f, -0.5f, 0.5f, 1.5f, 2.5f});
    const std::vector<float> zs = Across({-1.5f, -0.5f, 0.5f, 0.9f, 1.1f, 1.5f});
    struct Ray {
        float originY, height, maxDistance;
    };
    const Ray rays[] = {
        {6, 1, 10},       // the tiles' tops, from high above
        {6, 0.9f, 10},    // the step's
        {6, 2, 10},       // the wall's and the trigger's
        {6, 1.5f, 10},    // the ball's
        {6, 1.045f, 10},  // the ledge's top near the tolerance's end
        {6, 1, 5.01f},    // the tiles' tops hardly within reach
        {6, 1, 4.99f},    // and just beyond it
        {1.01f, 1, 10},   // starting just above the tiles
        {1.5f, 1, 10},    // starting inside the wall
    };
    for (const Ray& ray : rays) {
        GroundProbe probe(world().System<PhysicsWorld>(), GroundMask, ray.maxDistance);
        for (const float x : xs)
            for (const float z : zs) {
                const Vector3 origin(x, ray.originY, z);
                ASSERT_EQ(probe.LandsNear(origin, ray.height, Tolerance),
                          FullAnswer(origin, ray.height, ray.maxDistance))
                    << "from (" << x << ", " << ray.originY << ", " << z << ") for height "
                    << ray.height << " within " << ray.maxDistance;
            }
    }
}

TEST_F(GroundProbeTest, AnswersFromTheBoxesWhereTheRayRunsInsideOrClearOfThem) {
    BuildLevel();
    GroundProbe probe(world().System<PhysicsWorld>(), GroundMask, 10);
    EXPECT_TRUE(probe.LandsNear({0.2f, 6, 0.1f}, 1, Tolerance));     // on a tile
    EXPECT_TRUE(probe.LandsNear({1.6f, 6, 0.2f}, 0.9f, Tolerance));  // the step
    EXPECT_TRUE(probe.LandsNear({1, 6, 1}, 1, Tolerance));           // the ledge
    EXPECT_FALSE(probe.LandsNear({0, 6, 1}, 1, Tolerance));          // the wall stands there
    EXPECT_FALSE(probe.LandsNear({1, 6, -1}, 1, Tolerance));         // another layer, no ground
    EXPECT_TRUE(probe.LandsNear({2, 6, 1}, 2, Tolerance));           // the trigger is seen
    EXPECT_FALSE(probe.LandsNear({6, 6, 6}, 1, Tolerance));          // nothing at all
    EXPECT_EQ(probe.fullTests(), 0);
    // Near a turned box, a ball, on a side two tiles share or near an edge between heights,
    // the ray answers.
    EXPECT_FALSE(probe.LandsNear({-1, 6, 0}, 0, Tolerance));
    EXPECT_TRUE(probe.LandsNear({0, 6, -1}, 1.5f, Tolerance));
    EXPECT_TRUE(probe.LandsNear({0.5f, 6, 0}, 1, Tolerance));
    EXPECT_TRUE(probe.LandsNear({1.5005f, 6, 0}, 0.9f, Tolerance));
    EXPECT_EQ(probe.fullTests(), 4);
}

TEST_F(GroundProbeTest, SeesTriggersOnlyWhenTheQuerySaysSo) {
    Box("Floor", {0, 0.5f, 0}, {1, 1, 1});
    Box("Zone", {0, 1.5f, 0}, {1, 1, 1}).SetIsTrigger(true);
    PhysicsWorld& physics = world().System<PhysicsWorld>();
    EXPECT_TRUE(GroundProbe(physics, GroundMask, 10).LandsNear({0, 6, 0}, 2, Tolerance));
    EXPECT_TRUE(GroundProbe(physics, GroundMask, 10, PhysicsWorld::QueryTriggerInteraction::Ignore)
                    .LandsNear({0, 6, 0}, 1, Tolerance));
    physics.SetQueriesHitTriggers(false);
    EXPECT_TRUE(GroundProbe(physics, GroundMask, 10).LandsNear({0, 6, 0}, 1, Tolerance));
}

}  // namespace
