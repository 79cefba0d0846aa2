#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/RoundBoxOverlap.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

using Journal = std::vector<std::string>;

// Writes "<object> enter|exit <other object> @<frame>" for every trigger call it hears,
// and runs an optional action after the first one.
class TriggerRecorder : public Component {
public:
    explicit TriggerRecorder(Journal& journal) : journal_(journal) {}
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    std::function<void(Collider& other)> onFirstCall;

private:
    void Note(const char* what, Collider& other) {
        journal_.push_back(gameObject().Name() + " " + what + " " + other.gameObject().Name() +
                           " @" + std::to_string(world().frameCount()));
        if (auto action = std::move(onFirstCall)) {
            onFirstCall = nullptr;
            action(other);
        }
    }
    Journal& journal_;
};

class PhysicsTriggerTest : public Testing::WorldFixture {
protected:
    PhysicsTriggerTest() {
        // One physics step per frame, so frame numbers are step numbers.
        world().timeSettings().fixedDeltaTime = 1.0 / 60.0;
    }

    GameObject& Object(const char* name, Vector3 position) {
        GameObject& go = Create(name);
        go.transform().SetPosition(position);
        go.AddComponent<TriggerRecorder>(journal);
        return go;
    }
    SphereCollider& Sphere(GameObject& go, float radius, bool trigger) {
        auto& c = go.AddComponent<SphereCollider>();
        c.SetRadius(radius);
        c.SetIsTrigger(trigger);
        return c;
    }
    PhysicsWorld& physics() { return world().System<PhysicsWorld>(); }

    Journal journal;
};

struct PassCase {
    const char* name;
    bool dynamicBody;  // moved by its velocity, else by setting its transform every frame
    int enterFrame;
    int exitFrame;
};

class SpherePassingCapsule : public PhysicsTriggerTest,
                             public ::testing::WithParamInterface<PassCase> {};

// A capsule trigger along x from -1 to 1 (radius 0.5) and a ball of radius 0.25 moving
// 0.3 units per step from x = -3: they overlap while |x| <= 1.25. A ball moved by its
// transform is tested where it was put before the step (x = -3 + 0.3 k in frame k: from
// frame 6 to 14); a body is tested where the previous step left it, one step later.
TEST_P(SpherePassingCapsule, GivesOneEnterAndOneExitAtTheRightSteps) {
    const PassCase& c = GetParam();
    GameObject& capsuleObject = Object("Capsule", {0, 0, 0});
    auto& capsule = capsuleObject.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.5f);
    capsule.SetHeight(2);
    capsule.SetDirection(0);
    capsule.SetIsTrigger(true);
    GameObject& ball = Object("Ball", {-3, 0, 0});
    Sphere(ball, 0.25f, false);
    if (c.dynamicBody) {
        auto& rb = ball.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetVelocity({0.3f * 60, 0, 0});
    }
    for (int k = 1; k <= 24; ++k) {
        if (!c.dynamicBody) ball.transform().SetPosition({-3 + 0.3f * k, 0, 0});
        Frames(1);
    }
    const std::string in = " @" + std::to_string(c.enterFrame),
                      out = " @" + std::to_string(c.exitFrame);
    EXPECT_EQ(journal, (Journal{"Capsule enter Ball" + in, "Ball enter Capsule" + in,
                                "Capsule exit Ball" + out, "Ball exit Capsule" + out}));
    EXPECT_EQ(physics().triggerPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, SpherePassingCapsule,
                         ::testing::Values(PassCase{"MovedByTransform", false, 6, 15},
                                           PassCase{"DynamicBody", true, 7, 16}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTriggerTest, AnExitComesInTheStepTheOverlapEndsEvenWhenMovingSlowly) {
    // Box trigger to x = 0.5; a ball of radius 0.25 creeping out 0.01 units per step
    // overlaps up to x = 0.75: at 0.745 (frame 4) and no more at 0.755 (frame 5).
    GameObject& zone = Object("Zone", {0, 0, 0});
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    GameObject& ball = Object("Ball", {0.705f, 0, 0});
    Sphere(ball, 0.25f, false);
    for (int k = 1; k <= 10; ++k) {
        ball.transform().SetPosition({0.705f + 0.01f * k, 0, 0});
        Frames(1);
    }
    std::erase_if(journal, [](const std::string& s) { return s.rfind("Ball", 0) == 0; });
    EXPECT_EQ(journal, (Journal{"Zone enter Ball @1", "Zone exit Ball @5"}));
}

TEST_F(PhysicsTriggerTest, ATriggerInsideAnotherIsEnteredAndLeftWhileStillInsideTheOuter) {
    // Both volumes on one object, as an enemy carries a forgiving outer volume around its body.
    GameObject& enemy = Object("Enemy", {0, 0, 0});
    SphereCollider& outer = Sphere(enemy, 3, true);
    auto& inner = enemy.AddComponent<CapsuleCollider>();
    inner.SetIsTrigger(true);
    GameObject& hero = Create("Hero");
    Sphere(hero, 0.5f, true);
    struct Notes : Component {
        Journal* journal;
        Collider* outer;
        void OnTriggerEnter(Collider& other) override {
            journal->push_back(&other == outer ? "enter outer" : "enter inner");
        }
        void OnTriggerExit(Collider& other) override {
            journal->push_back(&other == outer ? "exit outer" : "exit inner");
        }
    };
    auto& notes = hero.AddComponent<Notes>();
    notes.journal = &journal;
    notes.outer = &outer;

    auto heroAt = [&](float x) {
        hero.transform().SetPosition({x, 0, 0});
        Frames(1);
    };
    heroAt(-5);
    EXPECT_TRUE(journal.empty());
    heroAt(-3.2f);  // touches the outer volume only
    heroAt(-0.8f);  // reaches the inner one (radius 0.5 + 0.5)
    heroAt(-1.2f);  // back out of the inner, still in the outer
    // The enemy's own journal entries are the mirror image; keep the hero's.
    std::erase_if(journal, [](const std::string& s) { return s.rfind("Enemy", 0) == 0; });
    EXPECT_EQ(journal, (Journal{"enter outer", "enter inner", "exit inner"}));
    EXPECT_EQ(physics().triggerPairCount(), 1);
    heroAt(-4);
    EXPECT_EQ(journal.back(), "exit outer");
}

struct LeaveCase {
    const char* name;
    bool actOnOther;  // the zone removes the object it touched, else itself
    std::function<void(GameObject&)> leave;
};

class ParticipantLeaving : public PhysicsTriggerTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

// A zone (joined first) and two balls that enter it in the same step. In its first call
// the zone takes itself or the ball it heard about out of the world.
TEST_P(ParticipantLeaving, GetsNoFurtherCallsAndLeavesNoPair) {
    const LeaveCase& c = GetParam();
    GameObject& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 1, true);
    GameObject& a = Object("A", {5, 0, 0});
    Sphere(a, 0.25f, false);
    GameObject& b = Object("B", {-5, 0, 0});
    Sphere(b, 0.25f, false);
    Frames(1);
    zone.GetComponent<TriggerRecorder>()->onFirstCall = [&](Collider& other) {
        c.leave(c.actOnOther ? other.gameObject() : zone);
    };
    a.transform().SetPosition({0.5f, 0, 0});
    b.transform().SetPosition({-0.5f, 0, 0});
    Frames(1);
    if (c.actOnOther)
        EXPECT_EQ(journal, (Journal{"Zone enter A @2", "Zone enter B @2", "B enter Zone @2"}));
    else
        EXPECT_EQ(journal, (Journal{"Zone enter A @2"}));

    // Whatever is left moves apart: nobody hears an exit for the removed pairs.
    journal.clear();
    b.transform().SetPosition({-5, 0, 0});
    Frames(2);
    if (c.actOnOther)
        EXPECT_EQ(journal, (Journal{"Zone exit B @3", "B exit Zone @3"}));
    else
        EXPECT_TRUE(journal.empty());
    EXPECT_EQ(physics().triggerPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ParticipantLeaving,
    ::testing::Values(
        LeaveCase{"ZoneDestroysItself", false, [](GameObject& go) { Destroy(go); }},
        LeaveCase{"ZoneDestroysItselfAtOnce", false, [](GameObject& go) { DestroyImmediate(go); }},
        LeaveCase{"ZoneDeactivatesItself", false, [](GameObject& go) { go.SetActive(false); }},
        LeaveCase{"ZoneDisablesItsCollider", false,
                  [](GameObject& go) { go.GetComponent<Collider>()->SetEnabled(false); }},
        LeaveCase{"ZoneDestroysTheBall", true, [](GameObject& go) { Destroy(go); }},
        LeaveCase{"ZoneDestroysTheBallAtOnce", true, [](GameObject& go) { DestroyImmediate(go); }},
        LeaveCase{"ZoneDeactivatesTheBall", true, [](GameObject& go) { go.SetActive(false); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTriggerTest, AColliderThatJoinsAgainWhileOverlappingGetsANewEnter) {
    GameObject& zone = Object("Zone", {0, 0, 0});
    Sphere(zone, 1, true);
    GameObject& ball = Object("Ball", {0.5f, 0, 0});
    Sphere(ball, 0.25f, false);
    Frames(1);
    ball.SetActive(false);
    Frames(1);
    ball.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (Journal{"Zone enter Ball @1", "Ball enter Zone @1", "Zone enter Ball @3",
                                "Ball enter Zone @3"}));
}

TEST_F(PhysicsTriggerTest, CallsGoToTheBodysObjectAndToDisabledComponentsInJoinOrder) {
    // A hero whose trigger sits on a child of its body, and a wall that is merely solid.
    GameObject& hero = Object("Hero", {0, 0, 0});
    hero.AddComponent<Rigidbody>().SetIsKinematic(true);
    GameObject& blade = Create("Blade", &hero.transform());
    blade.AddComponent<TriggerRecorder>(journal);
    Sphere(blade, 0.5f, true);
    GameObject& wall = Object("Wall", {0.6f, 0, 0});
    wall.AddComponent<BoxCollider>();
    wall.GetComponent<TriggerRecorder>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(journal,
              (Journal{"Blade enter Wall @1", "Hero enter Wall @1", "Wall enter Blade @1"}));
}

TEST_F(PhysicsTriggerTest, OnlyPairsWithATriggerOnDifferentObjectsAndBodiesAreReported) {
    GameObject& a = Object("A", {0, 0, 0});
    a.AddComponent<BoxCollider>();
    Sphere(a, 1, true);  // overlaps its own box: same object, no pair
    GameObject& b = Object("B", {0.5f, 0, 0});
    b.AddComponent<BoxCollider>();  // solid against A's solid box: no trigger call
    GameObject& body = Object("Body", {10, 0, 0});
    body.AddComponent<Rigidbody>().SetUseGravity(false);
    GameObject& part = Create("Part", &body.transform());
    Sphere(part, 1, true);  // overlaps the body's own box: same body, no pair
    body.AddComponent<BoxCollider>();
    Frames(2);
    EXPECT_EQ(journal, (Journal{"A enter B @1", "B enter A @1"}));
}

TEST_F(PhysicsTriggerTest, PairsAreCalledInTheOrderTheirCollidersJoined) {
    // Two balls enter two of three zones in one step; the ball that joined last meets
    // the zone that joined first, so the pair with Z0 comes first.
    for (int i = 0; i < 3; ++i) {
        GameObject& z = Object(("Z" + std::to_string(i)).c_str(), {i * 3.0f, 0, 0});
        Sphere(z, 1, true);
    }
    GameObject& late = Object("Late", {20, 0, 0});
    Sphere(late, 0.25f, false);
    GameObject& early = Object("Early", {-20, 0, 0});
    Sphere(early, 0.25f, false);
    Frames(1);
    late.transform().SetPosition({6, 0, 0});
    early.transform().SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(journal, (Journal{"Z0 enter Early @2", "Early enter Z0 @2", "Z2 enter Late @2",
                                "Late enter Z2 @2"}));
}

// More touching pairs than Bullet keeps room for in its pools (1,024): the rest take memory
// from the engine, and every pair still comes and goes.
TEST_F(PhysicsTriggerTest, MorePairsThanBulletsPoolsHoldAreAllReported) {
    constexpr int n = 52;  // 1,326 pairs
    std::vector<GameObject*> balls;
    for (int i = 0; i < n; ++i) {
        balls.push_back(&Object(("B" + std::to_string(i)).c_str(), {i * 0.01f, 0, 0}));
        Sphere(*balls.back(), 1, true);
    }
    Frames(1);
    auto count = [&](const char* what) {
        return std::count_if(journal.begin(), journal.end(), [&](const std::string& line) {
            return line.find(what) != std::string::npos;
        });
    };
    EXPECT_EQ(count(" enter "), n * (n - 1));
    for (int i = 0; i < n; ++i) balls[i]->transform().SetPosition({i * 10.0f, 0, 0});
    Frames(1);
    EXPECT_EQ(count(" exit "), n * (n - 1));
}

}  // namespace

namespace {

// The closest points of a segment and a box, against a dense walk along the segment.
TEST(RoundBoxOverlapTest, TheSegmentToBoxDistanceIsTheLeastAlongTheSegment) {
    using PhysicsDetail::ClosestSegmentBox;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-4, 4), extent(0.05f, 2);
    auto boxDistance = [](const btVector3& p, const btVector3& half) {
        btVector3 q = p;
        for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -half[i], half[i]);
        return (p - q).length();
    };
    for (int n = 0; n < 150; ++n) {
        const btVector3 half(extent(random), extent(random), extent(random));
        const btVector3 a(coordinate(random), coordinate(random), coordinate(random));
        // Every fifth a point (a sphere's core), every seventh along an axis.
        btVector3 b(coordinate(random), coordinate(random), coordinate(random));
        if (n % 5 == 0) b = a;
        if (n % 7 == 0) b = btVector3(a.x(), a.y(), b.z());
        float least = INFINITY;
        for (int k = 0; k <= 5000; ++k)
            least = std::min(least, boxDistance(a.lerp(b, k / 5000.0f), half));
        const auto c = ClosestSegmentBox(a, b, half);
        ASSERT_NEAR(c.distance, least, 5e-3f) << "case " << n;
        EXPECT_LE(c.distance, least + 1e-5f) << "case " << n;
        EXPECT_NEAR((c.onSegment - c.onBox).length(), c.distance, 1e-4f) << "case " << n;
        EXPECT_NEAR(boxDistance(c.onBox, half), 0, 1e-5f) << "case " << n;
    }
}

// A trigger sphere or capsule against a solid box, each a hair inside or outside touching,
// including against the box's rounded edge (Bullet grows a box's core by its margin).
TEST_F(PhysicsTriggerTest, RoundTriggersTouchBoxesExactlyWhereTheirSurfacesMeet) {
    struct Case {
        const char* name;
        bool capsule;
        Vector3 position;
        Vector3 euler;
        bool touching;
    };
    // The box is 2 x 2 x 2 at the origin, margin 0.04; the sphere's radius 0.5; the
    // capsule's radius 0.5 and height 2 (core from -0.5 to 0.5 on its own y).
    const float corner = 1 - 0.04f + (0.04f + 0.5f) / std::sqrt(2.0f);  // along the x-y diagonal
    const Case cases[] = {
        {"sphere beside a face", false, {1.49f, 0, 0}, {}, true},
        {"sphere off a face", false, {1.51f, 0, 0}, {}, false},
        {"sphere at an edge", false, {corner - 0.01f, corner - 0.01f, 0}, {}, true},
        {"sphere off an edge", false, {corner + 0.01f, corner + 0.01f, 0}, {}, false},
        {"capsule standing on top", true, {0, 1.99f, 0}, {}, true},
        {"capsule above the top", true, {0, 2.01f, 0}, {}, false},
        {"capsule lying beside", true, {1.49f, 0, 0}, {90, 0, 0}, true},
        {"capsule lying off", true, {1.51f, 0, 0}, {90, 0, 0}, false},
        // Across the edge's diagonal (its axis along x = -y), its middle nearest the edge.
        {"capsule across an edge", true, {corner - 0.01f, corner - 0.01f, 0}, {0, 0, 45}, true},
        {"capsule off an edge", true, {corner + 0.01f, corner + 0.01f, 0}, {0, 0, 45}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& box = Create("Box");
        box.AddComponent<BoxCollider>().SetSize({2, 2, 2});
        GameObject& round = Create("Round");
        round.transform().SetPosition(c.position);
        round.transform().SetEulerAngles(c.euler);
        // Whichever way the angle turns, the tilted capsule's axis must cross the diagonal.
        if (c.euler.z != 0 && round.transform().up().x > 0)
            round.transform().SetEulerAngles(-c.euler);
        if (c.capsule) {
            auto& capsule = round.AddComponent<CapsuleCollider>();
            capsule.SetRadius(0.5f);
            capsule.SetHeight(2);
            capsule.SetIsTrigger(true);
        } else {
            Sphere(round, 0.5f, true);
        }
        Frames(1);
        EXPECT_EQ(physics().triggerPairCount(), c.touching ? 1 : 0);
        DestroyImmediate(box);
        DestroyImmediate(round);
        Frames(1);
    }
}

// A pair's contact is kept while neither collider moves; the least move of either, by a
// ten-thousandth across the touching distance, is measured again.
TEST_F(PhysicsTriggerTest, AStillPairKeepsItsContactAndTheLeastMoveOfEitherCounts) {
    struct Step {
        const char* name;
        float roundX, boxX;
        bool touching;
    };
    // The box is 2 x 2 x 2, the sphere's radius 0.5: they touch while roundX - boxX <= 1.5.
    const Step steps[] = {
        {"touching", 1.4999f, 0, true},
        {"still", 1.4999f, 0, true},
        {"sphere off", 1.5001f, 0, false},
        {"still off", 1.5001f, 0, false},
        {"sphere back", 1.4999f, 0, true},
        {"box off", 1.4999f, -0.0002f, false},
        {"still off again", 1.4999f, -0.0002f, false},
        {"box back", 1.4999f, 0, true},
        {"hardly apart", 1.5005f, 0, false},
        {"hardly in", 1.4995f, 0, true},
    };
    GameObject& box = Create("Box");
    box.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    GameObject& round = Create("Round");
    Sphere(round, 0.5f, true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        round.transform().SetPosition({step.roundX, 0, 0});
        box.transform().SetPosition({step.boxX, 0, 0});
        Frames(1);
        EXPECT_EQ(physics().triggerPairCount(), step.touching ? 1 : 0);
    }
}

}  // namespace
