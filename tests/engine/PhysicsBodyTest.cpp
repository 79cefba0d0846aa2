/*
 * Tests rigid bodies and colliders through the public components: falling and resting, forces,
 * drag, kinematic motion, teleporting and which body a collider belongs to. The fixture runs one
 * physics step of 1/60 s per frame, so Frames(60) is one second and positions can be computed step
 * by step. Tests build objects, advance frames and read the result back from transforms,
 * velocities and raycasts, which shows that scene and physics world agree. Waits for a body to
 * settle have an upper limit in frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

// Supplies the fixed time step, the floor and placed objects that the tests and both parameterised
// suites below build on.
class PhysicsBodyTest : public Testing::WorldFixture {
protected:
    PhysicsBodyTest() { world().timeSettings().fixedDeltaTime = 1.0 / 60.0; }  // a step per frame

    // A static floor whose top is at y = 0.
    void Floor() {
        // The centre at -0.5 with a height of 1 puts the top at 0. Having no Rigidbody makes it
        // static.
        GameObject& floor = Create("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    }
    GameObject& At(const char* name, Vector3 position) {
        GameObject& go = Create(name);
        go.transform().SetPosition(position);
        return go;
    }
};

// restY is the height of the body's own origin, not of its collider, so an offset collider shifts
// it.
struct RestCase {
    const char* name;
    std::function<void(GameObject&)> build;  // the body's object, 3 units above the floor
    float restY;                             // the object's height at rest
};

class FallingBody : public PhysicsBodyTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(FallingBody, ComesToRestOnTheFloorBelowATenthOfAUnitPerSecond) {
    Floor();
    GameObject& go = At("Body", {0, 3, 0});
    GetParam().build(go);
    auto& rb = *go.GetComponent<Rigidbody>();
    // A third of a second: the body has fallen about 0.57 units and moves at about 3.3 units/s,
    // still clear of the floor in every shape.
    Frames(20);
    EXPECT_LT(go.transform().position().y, 2.9f);  // falling, pose written back
    EXPECT_LT(rb.velocity().y, -1.0f);
    // At rest within three seconds: slower than 0.1 units/s for half a second on end
    // (a landing may rock the body for a moment).
    int slowFrames = 0;
    FramesUntil(
        [&] {
            // One fast frame sets the count back to 0, so the 30 slow frames must be consecutive.
            // A single slow reading could be the turning point of a bounce.
            slowFrames = rb.velocity().magnitude() < 0.1f ? slowFrames + 1 : 0;
            return slowFrames >= 30;
        },
        FramesFor(3));
    EXPECT_NEAR(go.transform().position().y, GetParam().restY, 0.03f);
    EXPECT_NEAR(go.transform().position().x, 0, 0.01f);
    FramesUntil([&] { return rb.IsSleeping(); }, FramesFor(4));
    // Exact equality holds only because a sleeping body reports no velocity at all; while merely
    // resting it may keep a small remainder.
    EXPECT_EQ(rb.velocity(), Vector3::zero);
}

// The last argument names each instance after its case. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FallingBody,
    ::testing::Values(RestCase{"Box",
                               [](GameObject& go) {
                                   // Here the body is added before its collider, in the sphere
                                   // case after it, so both orders must lead to a working body.
                                   go.AddComponent<Rigidbody>();
                                   go.AddComponent<BoxCollider>();
                               },
                               0.5f},
                      RestCase{"ScaledSphere",
                               [](GameObject& go) {
                                   go.transform().SetLocalScale({2, 2, 2});
                                   go.AddComponent<SphereCollider>();  // radius 1 in the world
                                   go.AddComponent<Rigidbody>();
                               },
                               1.0f},
                      RestCase{"BoxOnAChildBelowTheBody",
                               [](GameObject& go) {
                                   go.AddComponent<Rigidbody>();
                                   GameObject& feet =
                                       go.world().CreateGameObject("Feet", &go.transform());
                                   // The box's centre is 1 below the body and its bottom another
                                   // 0.5 lower, so the body comes to rest at 1.5.
                                   feet.transform().SetLocalPosition({0, -1, 0});
                                   feet.AddComponent<BoxCollider>();
                               },
                               1.5f},
                      RestCase{"CapsuleLyingDown",
                               [](GameObject& go) {
                                   go.AddComponent<Rigidbody>();
                                   auto& c = go.AddComponent<CapsuleCollider>();
                                   // Direction 2 lays the capsule on its side, so its radius of
                                   // 0.5 decides the height. With the centre raised by 0.25 its
                                   // underside is 0.25 below the origin, hence the rest height of
                                   // 0.25.
                                   c.SetDirection(2);
                                   c.SetCenter({0, 0.25f, 0});
                               },
                               0.25f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsBodyTest, GravityAndVelocityMoveABodyAsTheStepsAddUp) {
    GameObject& falling = At("Falling", {0, 0, 0});
    falling.AddComponent<SphereCollider>();
    falling.AddComponent<Rigidbody>();
    // Placed 10 units away so that the two spheres never touch.
    GameObject& gliding = At("Gliding", {10, 0, 0});
    gliding.AddComponent<SphereCollider>();
    auto& glider = gliding.AddComponent<Rigidbody>();
    glider.SetUseGravity(false);
    glider.SetVelocity({3, 0, 0});
    Frames(60);
    // Each step adds g·dt to the velocity, then moves by it: y = -g·dt²·n(n+1)/2.
    const float dt = 1.0f / 60;
    // About -4.987 after 60 steps. The continuous formula ½·g·t² gives -4.905, so the tolerance
    // also pins the order: velocity first, then position.
    EXPECT_NEAR(falling.transform().position().y, -9.81f * dt * dt * 60 * 61 / 2, 1e-3f);
    EXPECT_NEAR(gliding.transform().position().x, 13, 1e-3f);
    EXPECT_NEAR(gliding.transform().position().y, 0, 1e-6f);
    // Gravity set now must reach bodies that already exist: the next step may no longer add to the
    // fall.
    Physics::SetGravity({0, 0, 0});
    const Vector3 v = falling.GetComponent<Rigidbody>()->velocity();
    Frames(1);
    EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity().y, v.y, 1e-4f);
}

// The mass of 2 tells the modes apart. Force gives 10 / 2 / 60, about 0.083, and Acceleration
// ignores the mass and gives 10 / 60. Impulse gives 10 / 2 = 5 at once, and VelocityChange the
// full 10.
struct ForceCase {
    const char* name;
    Rigidbody::ForceMode mode;
    float speedAfterOneStep;  // of a 2 kg body pushed with 10 along x
};

class AddForce : public PhysicsBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(AddForce, ChangesTheVelocityByItsMode) {
    GameObject& go = At("Body", {0, 0, 0});
    go.AddComponent<SphereCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetMass(2);
    rb.AddForce({10, 0, 0}, GetParam().mode);
    Frames(1);
    EXPECT_NEAR(rb.velocity().x, GetParam().speedAfterOneStep, 1e-4f);
    Frames(1);  // no lasting push
    EXPECT_NEAR(rb.velocity().x, GetParam().speedAfterOneStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AddForce,
    ::testing::Values(ForceCase{"Force", Rigidbody::ForceMode::Force, 10.0f / 2 / 60},
                      ForceCase{"Acceleration", Rigidbody::ForceMode::Acceleration, 10.0f / 60},
                      ForceCase{"Impulse", Rigidbody::ForceMode::Impulse, 5},
                      ForceCase{"VelocityChange", Rigidbody::ForceMode::VelocityChange, 10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsBodyTest, AKinematicBodyGoesWhereItsTransformSaysAndFallsOnceMadeDynamic) {
    Floor();
    GameObject& go = At("Body", {0, 3, 0});
    go.AddComponent<BoxCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    Frames(30);
    EXPECT_EQ(go.transform().position(), Vector3(0, 3, 0));
    // The move takes effect at the next step, so a frame has to pass before the pose is read.
    rb.MovePosition({4, 2, 0});
    Frames(1);
    EXPECT_EQ(go.transform().position(), Vector3(4, 2, 0));
    RaycastHit hit;
    // The ray asks the physics world, not the transform, and so shows that the collider moved
    // along with the body.
    ASSERT_TRUE(Physics::Raycast(Vector3{4, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.rigidbody(), &rb);
    rb.SetIsKinematic(false);
    // Both conditions are needed: just after the switch the body is slow but still high up, and
    // while falling it may be low but fast.
    FramesUntil(
        [&] { return go.transform().position().y < 0.6f && rb.velocity().magnitude() < 0.1f; },
        FramesFor(3));
    EXPECT_NEAR(go.transform().position().x, 4, 0.01f);
}

TEST_F(PhysicsBodyTest, MovingADynamicBodysTransformTeleportsItKeepingItsVelocity) {
    GameObject& go = At("Body", {0, 0, 0});
    go.AddComponent<SphereCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetVelocity({6, 0, 0});
    Frames(10);
    EXPECT_NEAR(go.transform().position().x, 1, 1e-4f);
    // The jump of more than 20 units must not turn into speed. The body covers 6 · 10/60 = 1 unit
    // before it and 1 unit after it, ending at -19.
    go.transform().SetPosition({-20, 5, 0});
    Frames(10);
    EXPECT_NEAR(go.transform().position().x, -19, 1e-4f);
    EXPECT_NEAR(go.transform().position().y, 5, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 6, 1e-4f);
}

TEST_F(PhysicsBodyTest, AColliderMovedUnderABodyBecomesItsShapeAndStandsAloneWhenTakenOut) {
    Floor();
    // A body without colliders falls through everything...
    GameObject& body = At("Body", {0, 3, 0});
    auto& rb = body.AddComponent<Rigidbody>();
    GameObject& crate = At("Crate", {0, 3, 0});
    auto& box = crate.AddComponent<BoxCollider>();
    // One frame lets the crate enter the physics world as a static collider of its own before it
    // is moved under the body.
    Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    // ...until a crate is put under it: then it lands on the crate's bottom.
    crate.transform().SetParent(&body.transform());
    FramesUntil(
        [&] { return crate.transform().position().y < 0.6f && rb.velocity().magnitude() < 0.1f; },
        FramesFor(3));
    Frames(30);  // settled
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    // Taken out again, the crate stays where it is and the body falls on alone.
    crate.transform().SetParent(nullptr);
    Frames(30);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    // Thirty steps of free fall cover about 1.27 units from a height near 0.5. Without a collider
    // the floor does not stop the body.
    EXPECT_LT(body.transform().position().y, -0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3{0, 10, 0}, Vector3::down, hit));
    EXPECT_EQ(hit.collider(), &box);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// A crate held by an empty object: a change above the crate (its holder put under a falling
// body, a body added to the holder) makes it that body's shape once the world looks at its
// colliders again (here when another one joins), so the body lands on the crate's bottom;
// colliders away from the change keep what they had.
TEST_F(PhysicsBodyTest, AChangeAboveACollidersParentTakesItIntoTheBodyAtTheNextLook) {
    struct Case {
        const char* what;
        bool holderUnderBody;  // else the body is added to the holder itself
    } cases[] = {{"its holder put under a body", true}, {"a body added to its holder", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Remembers how many objects existed, so that the end of the loop can remove exactly those
        // made by this case.
        const std::size_t before = world().Objects().size();
        Floor();
        GameObject& body = At("Body", {0, 3, 0});
        Rigidbody* rb = c.holderUnderBody ? &body.AddComponent<Rigidbody>() : nullptr;
        GameObject& holder = At("Holder", {0, 3, 0});
        GameObject& crate = Create("Crate", &holder.transform());
        crate.AddComponent<BoxCollider>();
        GameObject& post = At("Post", {5, 0.5f, 0});  // a collider the change leaves alone
        post.AddComponent<BoxCollider>();
        // The colliders must be in the physics world, with the crate not yet part of a body,
        // before the change; otherwise the case would only test the first registration.
        Frames(2);
        if (c.holderUnderBody)
            holder.transform().SetParent(&body.transform());
        else
            rb = &holder.AddComponent<Rigidbody>();
        At("Newcomer", {-5, 0.5f, 0}).AddComponent<SphereCollider>();
        // The height is checked as well because a body added a moment ago starts at rest, which
        // would satisfy the speed condition at once.
        FramesUntil(
            [&] { return rb->velocity().magnitude() < 0.1f && crate.transform().position().y < 1; },
            FramesFor(3));
        Frames(30);  // settled
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "the body fell through";
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3{5, 10, 0}, Vector3::down, hit));
        EXPECT_EQ(hit.collider(), post.GetComponent<BoxCollider>());
        EXPECT_EQ(hit.rigidbody(), nullptr);
        ASSERT_TRUE(Physics::Raycast(Vector3{0, 10, 0}, Vector3::down, hit));
        EXPECT_EQ(hit.collider(), crate.GetComponent<BoxCollider>());
        EXPECT_EQ(hit.rigidbody(), rb);
        // The pointers are gathered before anything is destroyed, so the loop does not index a
        // list that is being changed. Removing the objects keeps the next case from landing on
        // this one's floor or crate.
        std::vector<GameObject*> made;
        for (std::size_t i = before; i < world().Objects().size(); ++i)
            made.push_back(world().Objects()[i].get());
        for (GameObject* go : made) Destroy(*go);
        Frames(1);
    }
}

TEST_F(PhysicsBodyTest, ABodyWithOnlyATriggerFallsThroughTheFloor) {
    Floor();
    GameObject& go = At("Ghost", {0, 1, 0});
    go.AddComponent<SphereCollider>().SetIsTrigger(true);
    go.AddComponent<Rigidbody>();
    Frames(60);
    // In one second it falls about 5 units, from 1 to about -4. Held by the floor it would stop at
    // 0.5.
    EXPECT_LT(go.transform().position().y, -2);
}

TEST_F(PhysicsBodyTest, SettingsHeldWhileOutOfTheWorldApplyWhenTheBodyJoins) {
    GameObject& go = At("Body", {0, 0, 0});
    go.SetActive(false);
    go.AddComponent<SphereCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    // The velocity set while inactive is kept: after joining, 12 · 5/60 = 1 unit along z. The push
    // is dropped, which the unchanged x shows.
    rb.SetVelocity({0, 0, 12});
    rb.AddForce({100, 0, 0}, Rigidbody::ForceMode::VelocityChange);  // ignored: not in the world
    Frames(5);
    EXPECT_EQ(go.transform().position(), Vector3::zero);
    go.SetActive(true);
    Frames(5);
    EXPECT_NEAR(go.transform().position().z, 1, 1e-4f);
    EXPECT_NEAR(go.transform().position().x, 0, 1e-6f);
    EXPECT_THROW(rb.SetMass(0), std::invalid_argument);
    EXPECT_THROW(rb.SetDrag(-1), std::invalid_argument);
}

TEST_F(PhysicsBodyTest, DragSlowsABodyDown) {
    GameObject& go = At("Body", {0, 0, 0});
    go.AddComponent<SphereCollider>();
    auto& rb = go.AddComponent<Rigidbody>();
    // With gravity off, drag is the only thing that changes the velocity.
    rb.SetUseGravity(false);
    rb.SetDrag(1);
    rb.SetVelocity({10, 0, 0});
    Frames(60);
    // About 1 / (1 + drag·dt) per step: 10 · (60/61)^60 ≈ 3.73 after a second.
    EXPECT_NEAR(rb.velocity().x, 10 * std::pow(60.0f / 61.0f, 60.0f), 0.05f);
}

}  // namespace
