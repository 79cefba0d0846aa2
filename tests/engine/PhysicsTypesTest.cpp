/*
 * Checks that JSON templates become physics components carrying the settings they give, and that
 * out-of-range settings fail with a message naming the template file and the field. Each test
 * parses text with FromText, builds the objects with Instantiate, then reads the components or the
 * error text back. The fixture registers the physics types first, because the templates refer to
 * components by type name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class PhysicsTypesTest : public Testing::WorldFixture {
protected:
    // The test framework builds a new fixture for each test, so this registration runs again in
    // the same process and has to tolerate being repeated.
    PhysicsTypesTest() { RegisterPhysicsTypes(); }

    // Values out of range are found when the setters run, at instantiation.
    static std::string ErrorOf(const std::string& text) {
        // Parsing and instantiation both run inside the try, so a message from either step comes
        // back to the caller.
        try {
            Instantiate(*GameObjectTemplate::FromText(text, "Prefabs/Bad.json"));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(PhysicsTypesTest, TemplatesSetUpCollidersAndBodies) {
    auto tmpl = GameObjectTemplate::FromText(R"({
        "name": "Bullet", "layer": 10,
        "components": [
            {"type": "Rigidbody", "useGravity": false, "mass": 0.5, "isKinematic": false},
            {"type": "SphereCollider", "isTrigger": true, "radius": 0.2, "center": [0, 0.1, 0]}
        ],
        "children": [
            {"name": "Body", "components": [
                {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": 2, "enabled": false},
                {"type": "BoxCollider", "size": [1, 2, 3]}]}
        ]})",
                                             "Prefabs/Bullet.json");
    GameObject& go = Instantiate(*tmpl);
    auto* rb = go.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_FLOAT_EQ(rb->mass(), 0.5f);
    auto* sphere = go.GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_FLOAT_EQ(sphere->radius(), 0.2f);
    EXPECT_EQ(sphere->center(), Vector3(0, 0.1f, 0));
    // The capsule sits on the child and is disabled, so this also shows that the search goes below
    // the root and does not skip disabled components.
    auto* capsule = go.GetComponentInChildren<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_FLOAT_EQ(capsule->height(), 1.5f);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_EQ(go.GetComponentInChildren<BoxCollider>()->size(), Vector3(1, 2, 3));
    // In the world as built: the trigger and the box joined, the disabled capsule did not.
    EXPECT_EQ(world().System<PhysicsWorld>().colliderCount(), 2);
    EXPECT_EQ(sphere->attachedRigidbody(), rb);
}

TEST_F(PhysicsTypesTest, BadSettingsNameTheFileAndTheField) {
    // 3 is just past the highest direction used above, where 2 was accepted.
    const std::string error =
        ErrorOf(R"({"name": "E", "components": [{"type": "CapsuleCollider", "direction": 3}]})");
    EXPECT_NE(error.find("Prefabs/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("direction"), std::string::npos) << error;
    // One negative component is enough for refusal, even with the other two valid.
    EXPECT_NE(
        ErrorOf(R"({"name": "E", "components": [{"type": "BoxCollider", "size": [1, -1, 1]}]})")
            .find("size"),
        std::string::npos);
    // Zero itself is refused, not only negative masses.
    EXPECT_NE(
        ErrorOf(R"({"name": "E", "components": [{"type": "Rigidbody", "mass": 0}]})").find("mass"),
        std::string::npos);
}

}  // namespace
