#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << actual;
}

// A parent at (10, 0, 0), turned a quarter to the right about y (left-handed: its
// forward becomes +x and its right -z) and doubled in size, with a child one unit in
// front of it, itself turned a further quarter.
class TransformTest : public Testing::WorldFixture {
protected:
    TransformTest() {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({0, 0, 1});
        child.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    }
    Transform& parent = Create("parent").transform();
    Transform& child = Create("child", &parent).transform();
};

TEST_F(TransformTest, TheWorldPlacementComposesTheParentsTranslationRotationAndScale) {
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.eulerAngles(), {0, 180, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    ExpectNear(child.forward(), {0, 0, -1});
    ExpectNear(child.right(), {-1, 0, 0});
    ExpectNear(child.up(), {0, 1, 0});
    ExpectNear(parent.forward(), {1, 0, 0});
    ExpectNear(parent.right(), {0, 0, -1});
}

TEST_F(TransformTest, PointsGoToTheWorldAndBackThroughEveryLevel) {
    struct Case {
        Vector3 local;
        Vector3 world;
    };
    const Case cases[] = {
        {{0, 0, 0}, {12, 0, 0}},
        {{0, 0, 1}, {12, 0, -2}},  // the child's forward, twice as long
        {{1, 0, 0}, {10, 0, 0}},
        {{0, 3, 0}, {12, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.local);
        ExpectNear(child.TransformPoint(c.local), c.world);
        ExpectNear(child.localToWorldMatrix().MultiplyPoint3x4(c.local), c.world);
        ExpectNear(child.InverseTransformPoint(c.world), c.local);
    }
    ExpectNear(child.TransformDirection({0, 0, 1}), {0, 0, -1});
    ExpectNear(child.InverseTransformDirection({0, 0, -1}), {0, 0, 1});
}

TEST_F(TransformTest, SettingTheWorldPlacementOfAChildWritesItsLocalPlacement) {
    child.SetPosition({10, 5, -2});
    ExpectNear(child.localPosition(), {1, 2.5f, 0});
    ExpectNear(child.position(), {10, 5, -2});
    child.SetRotation(Quaternion::identity);
    ExpectNear(child.localEulerAngles(), {0, 270, 0});
    ExpectNear(child.forward(), {0, 0, 1});
}

TEST_F(TransformTest, LookAtTurnsTheForwardTowardAWorldPointKeepingUpUp) {
    const Vector3 targets[] = {{12, 0, 5}, {20, 0, 0}, {12, 4, -3}, {0, 0, 0}};
    for (const Vector3& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        child.LookAt(target);
        ExpectNear(child.forward(), (target - child.position()).normalized());
        EXPECT_NEAR(child.right().y, 0.0f, 1e-4f);  // no roll
        EXPECT_GT(child.up().y, 0.0f);
    }
    const Quaternion before = child.rotation();
    child.LookAt(child.position());  // no direction: left as it was
    EXPECT_EQ(child.rotation(), before);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderByIndexAndCanBeReordered) {
    Transform& second = Create("second", &parent).transform();
    Transform& third = Create("third", &parent).transform();
    auto names = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < parent.childCount(); ++i) out.push_back(parent.GetChild(i).gameObject().Name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"child", "second", "third"}));
    third.SetSiblingIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"third", "child", "second"}));
    EXPECT_EQ(second.GetSiblingIndex(), 2);
    second.SetParent(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"third", "child"}));
    EXPECT_EQ(&third.root(), &parent);
    EXPECT_TRUE(third.IsChildOf(parent));
    EXPECT_FALSE(second.IsChildOf(parent));
    EXPECT_THROW(parent.GetChild(2), std::out_of_range);
    EXPECT_THROW(parent.GetChild(-1), std::out_of_range);
}

}  // namespace
