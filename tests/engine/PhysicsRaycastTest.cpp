/*
 * Builds small scenes of colliders and casts rays into them, checking which object is met, where
 * and how far off. The raycast tests place objects through the fixture, add colliders and query at
 * once, without a physics step, so they also check that a query picks up current transforms. Many
 * share one downward ray from y = 10, which makes the expected distance 10 minus the height of the
 * surface met. Parameterized suites cover collider shapes and ray lengths, and the last test
 * checks layer names and mask arithmetic without casting a ray.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;

using Support::IsNear;

namespace {

class PhysicsRaycastTest : public Testing::WorldFixture {
protected:
    // Places the object before the caller adds a collider to it. The returned reference lets a
    // test chain AddComponent or keep the object to move later.
    GameObject& At(const char* name, Vector3 position, int layer = 0) {
        GameObject& go = Create(name);
        go.transform().SetPosition(position);
        go.SetLayer(layer);
        return go;
    }
    // A ray straight down from 10 units above the origin.
    static Ray Down() { return Ray({0, 10, 0}, Vector3::down); }
};

// Used for whole vectors through IsNear; single coordinates and distances are compared with
// EXPECT_NEAR and a tolerance of their own.
constexpr float nearTolerance = 1e-3f;

// The build function receives an object at the origin but may move, turn, scale or give it
// children, as long as the shape still crosses the y axis, where the ray runs.
struct ShapeCase {
    const char* name;
    std::function<void(GameObject&)> build;  // on an object at the origin
    float topY;                              // where a ray from above meets it
};

class RayAgainstShape : public PhysicsRaycastTest,
                        public ::testing::WithParamInterface<ShapeCase> {};

// The ray starts at y = 10, so a top at 3.0 must give a distance of 7. The axis meets each shape
// where its surface is level, hence the one expected normal for all cases.
TEST_P(RayAgainstShape, HitsTheTopWithItsPointNormalAndDistance) {
    GameObject& go = At("Shape", {0, 0, 0});
    GetParam().build(go);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(), hit));
    EXPECT_NEAR(hit.distance(), 10 - GetParam().topY, 1e-3f);
    EXPECT_THAT(hit.point(), IsNear(Vector3{0, GetParam().topY, 0}, nearTolerance));
    EXPECT_THAT(hit.normal(), IsNear(Vector3::up, nearTolerance));
    // Searches the children too, because one case puts its collider on a child and leaves the
    // object itself without any.
    EXPECT_EQ(hit.collider(), go.GetComponentInChildren<Collider>());
    EXPECT_EQ(hit.transform(), &hit.collider()->transform());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RayAgainstShape,
    ::testing::Values(
        ShapeCase{"Box",
                  [](GameObject& go) {
                      go.AddComponent<BoxCollider>().SetSize({2, 1, 2});
                  },
                  0.5f},
        ShapeCase{"BoxOffCentre",
                  [](GameObject& go) {
                      // The size stays at its default of 1, so the top is the centre's 1 plus half
                      // the height, 1.5.
                      go.AddComponent<BoxCollider>().SetCenter({0, 1, 0});
                  },
                  1.5f},
        ShapeCase{"BoxTurnedOnItsSide",
                  [](GameObject& go) {
                      // The quarter turn about x stands the 3-unit z side upright, and half of it
                      // reaches y = 1.5. Without the rotation the top would be at 0.5.
                      go.AddComponent<BoxCollider>().SetSize({1, 1, 3});
                      go.transform().SetEulerAngles({90, 0, 0});
                  },
                  1.5f},
        ShapeCase{"BoxScaledWithItsCentre",
                  [](GameObject& go) {
                      // Scale applies to the centre as well as the size: the centre goes to y = 2
                      // and the half height to 1, giving 3. Scaling the size alone would give 2.
                      go.AddComponent<BoxCollider>().SetCenter({0, 1, 0});
                      go.transform().SetLocalScale({2, 2, 2});
                  },
                  3.0f},
        ShapeCase{"Sphere", [](GameObject& go) { go.AddComponent<SphereCollider>(); }, 0.5f},
        ShapeCase{"SphereTakesTheLargestScale",
                  [](GameObject& go) {
                      // A sphere stays round under uneven scale and takes the largest factor: 0.5
                      // * 3 = 1.5. Following the y scale would give 0.25.
                      go.AddComponent<SphereCollider>();
                      go.transform().SetLocalScale({1, 0.5f, 3});
                  },
                  1.5f},
        ShapeCase{"CapsuleUpright", [](GameObject& go) { go.AddComponent<CapsuleCollider>(); },
                  1.0f},
        ShapeCase{"CapsuleLyingAlongX",
                  [](GameObject& go) { go.AddComponent<CapsuleCollider>().SetDirection(0); }, 0.5f},
        ShapeCase{"CapsuleWideningIntoASphere",
                  [](GameObject& go) {
                      go.AddComponent<CapsuleCollider>();
                      go.transform().SetLocalScale({2, 1, 1});  // radius 1, height 2: a sphere
                  },
                  1.0f},
        ShapeCase{"ChildOfAMovedScaledParent",
                  [](GameObject& go) {
                      go.transform().SetPosition({-3, -1, 0});
                      go.transform().SetLocalScale({1, 2, 1});
                      GameObject& child = go.world().CreateGameObject("Child", &go.transform());
                      // The parent's x scale is 1, so the child's world x is -3 + 3 = 0, back
                      // under the ray. Its height is doubled by the parent's y scale.
                      child.transform().SetLocalPosition({3, 0, 0});
                      child.AddComponent<BoxCollider>();  // y from -2 to 0 in the world
                  },
                  0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsRaycastTest, ACameraRayThroughThePointerSeesOnlyTheMaskedLayer) {
    // A square screen makes the horizontal and vertical half-widths of the view equal, so the
    // pointer formula below needs no aspect ratio.
    Screen::SetSize(1000, 1000);
    GameObject& cam = At("Camera", {0, 10, 0});
    cam.SetTag("MainCamera");
    cam.transform().SetEulerAngles({90, 0, 0});  // looking down
    cam.AddComponent<Camera>();
    // Half the height above the centre puts the top face at y = 0, the height expected of the
    // ground hit.
    At("Ground", {0, -0.5f, 0}, 8).AddComponent<BoxCollider>().SetSize({20, 1, 20});
    // A trigger on layer 12, so the first query also shows that a mask does not exclude triggers.
    auto& tap = At("TapTarget", {2, 1, 0}, 12).AddComponent<SphereCollider>();
    tap.SetIsTrigger(true);
    // Covers x from -0.5 to 2.5 with its top at y = 5.5. The slanted ray is at x = 1 there, so it
    // does meet this box first when no mask is given.
    At("Blocker", {1, 5, 0}, 0).AddComponent<BoxCollider>().SetSize({3, 1, 3});  // nearer than both

    // The pointer over the tap target: x = 2 at depth 9 is (2 / 9 / tan 30°) of the half-width.
    const float px = 500 + 500 * 2 / (9 * std::tan(30 * Mathf::Deg2Rad));
    // The formula gives about 692. The press goes in before the frame runs, and the pointer
    // position is read after it.
    Input::InjectPress({px, 500});
    Frames(1);
    const Ray ray = Camera::main()->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    // 4096 is 1 << 12, the tap target's layer. The nearer Blocker on layer 0 must not stop the
    // ray.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, 4096));
    EXPECT_EQ(hit.collider(), &tap);
    // The ray now passes both Blocker and the tap target, and reaches the ground at about x = 2.2.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100, LayerMask::MaskOf(8)));
    EXPECT_EQ(hit.transform()->gameObject().Name(), "Ground");
    EXPECT_NEAR(hit.point().y, 0, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(ray, hit, 100));
    EXPECT_EQ(hit.transform()->gameObject().Name(), "Blocker");
    // 2048 is 1 << 11, a layer no object here is on. This overload takes the distance where the
    // others take the hit.
    EXPECT_FALSE(Physics::Raycast(ray, 100, 2048));
}

struct DistanceCase {
    const char* name;
    float maxDistance;
    bool hits;
};

class RayLength : public PhysicsRaycastTest, public ::testing::WithParamInterface<DistanceCase> {};

// The box's top is 9.5 units below the ray's origin.
TEST_P(RayLength, SeesOnlyWhatLiesWithinIt) {
    At("Box", {0, 0, 0}).AddComponent<BoxCollider>();
    EXPECT_EQ(Physics::Raycast(Down(), GetParam().maxDistance), GetParam().hits);
}

// The lengths 9.4 and 9.6 bracket the 9.5 to the box. Zero, negative and NaN lengths must count as
// a miss, not as an unlimited ray.
INSTANTIATE_TEST_SUITE_P(
    Lengths, RayLength,
    ::testing::Values(DistanceCase{"Short", 9.4f, false}, DistanceCase{"Enough", 9.6f, true},
                      DistanceCase{"Infinite", Mathf::Infinity, true},
                      DistanceCase{"Zero", 0, false}, DistanceCase{"Negative", -1, false},
                      DistanceCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), false}),
    [](const auto& p) { return std::string(p.param.name); });

// The ray starts at z = 10 and the sphere's near side is at 5000 - 2, so the distance is 4988. The
// tolerance is wider than elsewhere because floats near 5000 are about 0.0005 apart.
TEST_F(PhysicsRaycastTest, AnInfiniteRayFindsAFarColliderAtTheRightDistance) {
    At("Far", {0, 0, 5000}).AddComponent<SphereCollider>().SetRadius(2);
    At("Near", {0, 0, -5000}).AddComponent<SphereCollider>();  // behind the ray: never seen
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3{0, 0, 10}, Vector3::forward, hit));
    EXPECT_NEAR(hit.distance(), 4988, 0.01f);
    // A zero direction has no line to follow and must report no hit.
    EXPECT_FALSE(Physics::Raycast(Vector3{0, 0, 10}, Vector3::zero));
}

// Zone's top is at 2.5 and Floor's at 0.5, so the name returned tells whether the trigger was
// counted. An interaction passed with the query wins over the global setting in both directions.
TEST_F(PhysicsRaycastTest, TriggersAreHitUnlessTheQueryOrTheSettingSaysOtherwise) {
    At("Zone", {0, 2, 0}).AddComponent<SphereCollider>().SetIsTrigger(true);
    At("Floor", {0, 0, 0}).AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(), hit));
    EXPECT_EQ(hit.transform()->gameObject().Name(), "Zone");
    ASSERT_TRUE(Physics::Raycast(Down(), hit, Mathf::Infinity, Physics::AllLayers,
                                 Physics::QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.transform()->gameObject().Name(), "Floor");
    // From here a query that names no interaction skips triggers.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Down(), hit));
    EXPECT_EQ(hit.transform()->gameObject().Name(), "Floor");
    ASSERT_TRUE(Physics::Raycast(Down(), hit, Mathf::Infinity, Physics::AllLayers,
                                 Physics::QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.transform()->gameObject().Name(), "Zone");
}

TEST_F(PhysicsRaycastTest, OnlyCollidersInTheWorldAreSeenWhereTheirTransformsAreNow) {
    GameObject& top = At("Top", {0, 3, 0});
    auto& topBox = top.AddComponent<BoxCollider>();
    At("Floor", {0, 0, 0}).AddComponent<BoxCollider>();
    // Casts afresh at each call, so every change below is judged by the next query alone.
    auto topName = [] {
        RaycastHit hit;
        return Physics::Raycast(Down(), hit) ? hit.transform()->gameObject().Name()
                                             : std::string("nothing");
    };
    EXPECT_EQ(topName(), "Top");
    // Disabling the collider and, further down, deactivating its object are separate ways out of
    // the physics world; each is undone before the next is tried.
    topBox.SetEnabled(false);
    EXPECT_EQ(topName(), "Floor");
    topBox.SetEnabled(true);
    top.SetActive(false);
    EXPECT_EQ(topName(), "Floor");
    top.SetActive(true);
    // The box now spans x from 4.5 to 5.5, clear of the ray at x = 0.
    top.transform().SetPosition({5, 3, 0});  // moved aside, no physics step in between
    EXPECT_EQ(topName(), "Floor");
    top.transform().SetPosition({0, 3, 0});
    topBox.SetSize({1, 4, 1});  // now reaches up to y = 5
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Down(), hit));
    EXPECT_NEAR(hit.point().y, 5, 1e-3f);
    // No frame runs between this call and the next ray, so the collider must leave physics without
    // waiting for the end of a frame.
    Destroy(top);  // takes effect for physics at once
    EXPECT_EQ(topName(), "Floor");
}

// Every way a collider's world placement can change between two rays reaches the
// physics world, though only changed transforms are placed again.
TEST_F(PhysicsRaycastTest, AChangeAnywhereAlongTheParentChainMovesTheColliderForTheNextRay) {
    // Each change gets the box's own transform, its parent at the origin, and an unrelated object
    // at y = 4. The box has side 1, so topY is its final centre plus half its final height.
    struct Case {
        const char* name;
        std::function<void(Transform& holder, Transform& parent, Transform& other)> change;
        float topY;  // where the downward ray meets the box afterwards
    };
    const Case cases[] = {
        {"own position",
         [](Transform& t, Transform&, Transform&) {
             t.SetLocalPosition({0, 2, 0});
         },
         2.5f},
        {"parent position",
         [](Transform&, Transform& p, Transform&) {
             p.SetPosition({0, 2, 0});
         },
         2.5f},
        {"parent scale",
         [](Transform&, Transform& p, Transform&) {
             // The box's half height becomes 0.5 * 3 = 1.5 while its centre stays at the origin.
             p.SetLocalScale({1, 3, 1});
         },
         1.5f},
        {"parent rotation",
         [](Transform& t, Transform& p, Transform&) {
             // The offset is needed to make the turn visible: a cube at the parent's origin would
             // keep its top at 0.5. Lifted to y = 1, it reaches 1.5.
             t.SetLocalPosition({0, 0, 1});
             p.SetLocalEulerAngles({-90, 0, 0});  // turns the child's z offset up into y
         },
         1.5f},
        {"new parent", [](Transform& t, Transform&, Transform& o) { t.SetParent(&o, false); },
         4.5f},
        {"grandparent of the new parent",
         [](Transform& t, Transform& p, Transform& o) {
             // Passing false keeps the local position, so heights add up along the chain: 1 + 0 +
             // 0, plus half the box, is 1.5. The box's own local values do not change.
             t.SetParent(&p, false);
             o.SetPosition({0, 1, 0});
             p.SetParent(&o, false);
         },
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = At("Parent", {0, 0, 0});
        GameObject& other = At("Other", {0, 4, 0});
        GameObject& holder = Create("Holder", &parent.transform());
        holder.AddComponent<BoxCollider>();
        RaycastHit hit;
        // This first ray matters beyond its result: it puts the collider into physics at its old
        // placement, so the second ray can succeed only if the change is noticed.
        ASSERT_TRUE(Physics::Raycast(Down(), hit));
        EXPECT_NEAR(hit.point().y, 0.5f, 1e-3f);
        c.change(holder.transform(), parent.transform(), other.transform());
        ASSERT_TRUE(Physics::Raycast(Down(), hit));
        EXPECT_NEAR(hit.point().y, c.topY, 1e-3f);
        // Clears the scene at once so the next case's ray meets its own box. In the last case the
        // parent hangs below the other object, so it has to be destroyed first, while its
        // reference is still valid.
        DestroyImmediate(parent);
        DestroyImmediate(other);
    }
    // A collider added to an object that does not move, and a settings change alone.
    GameObject& still = At("Still", {0, 1, 0});
    RaycastHit hit;
    // Shows that the loop left no collider behind, and that an object without a collider is not
    // hit.
    ASSERT_FALSE(Physics::Raycast(Down(), hit));
    auto& sphere = still.AddComponent<SphereCollider>();
    ASSERT_TRUE(Physics::Raycast(Down(), hit));
    EXPECT_NEAR(hit.point().y, 1.5f, 1e-3f);
    // The transform is untouched, so the new top at 1 + 2 = 3 must come from the settings change
    // alone.
    sphere.SetRadius(2);
    ASSERT_TRUE(Physics::Raycast(Down(), hit));
    EXPECT_NEAR(hit.point().y, 3, 1e-3f);
}

// With automatic sync off, the moved box is still hit at its old place until SyncTransforms is
// called, and missed afterwards.
TEST_F(PhysicsRaycastTest, WithoutAutomaticSyncQueriesSeeThePlacementsOfTheLastSync) {
    GameObject& box = At("Box", {0, 0, 0});
    box.AddComponent<BoxCollider>();
    Physics::SetAutoSyncTransforms(false);
    ASSERT_TRUE(Physics::Raycast(Down()));
    box.transform().SetPosition({5, 0, 0});
    EXPECT_TRUE(Physics::Raycast(Down()));
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(Down()));
}

TEST_F(PhysicsRaycastTest, ARayStartingInsideAColliderDoesNotSeeIt) {
    At("Floor", {0, 0, 0}).AddComponent<BoxCollider>();
    GameObject& around = At("Around", {0, 10, 0});
    // Each shape is centred on the ray's origin at y = 10. The ray leaves through the shape's far
    // side, and that exit must not count as a hit either.
    std::function<void()> shapes[] = {
        [&] { around.AddComponent<SphereCollider>().SetRadius(2); },
        [&] {
            around.AddComponent<BoxCollider>().SetSize({3, 3, 3});
        },
        [&] { around.AddComponent<CapsuleCollider>().SetHeight(4); },
    };
    for (auto& addShape : shapes) {
        addShape();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Down(), hit));
        EXPECT_EQ(hit.transform()->gameObject().Name(), "Floor");
        // Removes the collider but keeps the object, so each shape is tested by itself.
        DestroyImmediate(*around.GetComponent<Collider>());
    }
}

// The two masks separate child from body: a collider is filtered by its own object's layer, while
// the hit's rigidbody is the one on the parent.
TEST_F(PhysicsRaycastTest, AHitOnABodysChildNamesTheChildsColliderLayerAndTheBody) {
    GameObject& body = At("Body", {0, 0, 0}, 3);
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    body.AddComponent<SphereCollider>();
    GameObject& hat = world().CreateGameObject("Hat", &body.transform());
    hat.SetLayer(10);
    hat.transform().SetLocalPosition({0, 2, 0});
    auto& hatBox = hat.AddComponent<BoxCollider>();
    RaycastHit hit;
    // The hat's box is centred at y = 2 with its top at 2.5, hence the distance of 7.5.
    ASSERT_TRUE(Physics::Raycast(Down(), hit, Mathf::Infinity, 1 << 10));
    EXPECT_EQ(hit.collider(), &hatBox);
    EXPECT_EQ(hit.rigidbody(), &rb);
    EXPECT_NEAR(hit.distance(), 7.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Down(), hit, Mathf::Infinity,
                                 1 << 3));  // the body's own sphere, below the hat
    EXPECT_NEAR(hit.distance(), 9.5f, 1e-3f);
}

TEST_F(PhysicsRaycastTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::MaskOf(12), 4096);
    EXPECT_EQ(LayerMask::MaskOf(8) | LayerMask::MaskOf(10), 1280);
    // Bit 31 is the sign bit of a 32-bit int, so the top layer's mask is negative. Code must not
    // test masks with "greater than zero".
    EXPECT_EQ(LayerMask::MaskOf(31), std::numeric_limits<int>::min());
    EXPECT_THROW(LayerMask::MaskOf(32), std::out_of_range);
    LayerMask::SetLayerName(8, "Ground");
    LayerMask::SetLayerName(11, "Wall");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // An unknown name gives -1 here, whereas GetMask below throws for one, even when its other
    // names are known.
    EXPECT_EQ(LayerMask::NameToLayer("Sky"), -1);
    EXPECT_EQ(LayerMask::GetMask("Ground", "Wall"), 256 | 2048);
    EXPECT_THROW(LayerMask::GetMask("Ground", "Grund"), std::invalid_argument);
    // A name belongs to one layer at a time. The refused call leaves "Wall" on layer 11, as the
    // last line checks.
    EXPECT_THROW(LayerMask::SetLayerName(9, "Wall"), std::invalid_argument);
    EXPECT_EQ(LayerMask::LayerToName(11), "Wall");
}

}  // namespace
