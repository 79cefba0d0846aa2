/*
 * Checks how local placements become world placements and back, which writes count as a change,
 * and how children are ordered under a parent. The fixture builds one parent and one child whose
 * numbers are easy to follow by hand, and the tests move, turn or re-parent them from there. Most
 * expected placements are worked out by hand, while the matrix test rebuilds its expectation from
 * the local values. Two of the case tables run as a sequence on the same objects, so the order of
 * their rows is part of the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Transform.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;

using Support::IsNear;

namespace {

// A quarter turn goes through sines and cosines that floats cannot hold exactly, so placements are
// compared within a tolerance.
constexpr float nearTolerance = 1e-4f;

// A parent at (10, 0, 0), turned a quarter to the right about y (left-handed: its
// forward becomes +x and its right -z) and doubled in size, with a child one unit in
// front of it, itself turned a further quarter.
class TransformTest : public Testing::WorldFixture {
protected:
    // Runs after the two members below are initialised, so both transforms already exist and are
    // linked. The child's scale is left alone and stays at one.
    TransformTest() {
        parent.SetLocalPosition({10, 0, 0});
        parent.SetLocalRotation(Quaternion::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        child.SetLocalPosition({0, 0, 1});
        child.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    }
    // Has to be declared before the child, whose initialiser takes this transform's address.
    Transform& parent = Create("parent").transform();
    Transform& child = Create("child", &parent).transform();
};

TEST_F(TransformTest, TheWorldPlacementComposesTheParentsTranslationRotationAndScale) {
    // The offset (0, 0, 1) is doubled to (0, 0, 2), turned a quarter to (2, 0, 0) and added to
    // (10, 0, 0).
    EXPECT_THAT(child.position(), IsNear(Vector3{12, 0, 0}, nearTolerance));
    // Two quarter turns about the same axis add up to 180 degrees, so the child faces -z and its
    // right is -x.
    EXPECT_THAT(child.eulerAngles(), IsNear(Vector3{0, 180, 0}, nearTolerance));
    EXPECT_THAT(child.lossyScale(), IsNear(Vector3{2, 2, 2}, nearTolerance));
    EXPECT_THAT(child.forward(), IsNear(Vector3{0, 0, -1}, nearTolerance));
    EXPECT_THAT(child.right(), IsNear(Vector3{-1, 0, 0}, nearTolerance));
    EXPECT_THAT(child.up(), IsNear(Vector3{0, 1, 0}, nearTolerance));
    EXPECT_THAT(parent.forward(), IsNear(Vector3{1, 0, 0}, nearTolerance));
    EXPECT_THAT(parent.right(), IsNear(Vector3{0, 0, -1}, nearTolerance));
}

TEST_F(TransformTest, PointsGoToTheWorldAndBackThroughEveryLevel) {
    struct Case {
        Vector3 local;
        Vector3 world;
    };
    // Worked through for (1, 0, 0): the child's quarter turn makes it (0, 0, -1), which cancels
    // the child's own offset of (0, 0, 1), so the point lands on the parent's origin.
    const Case cases[] = {
        {{0, 0, 0}, {12, 0, 0}},
        {{0, 0, 1}, {12, 0, -2}},  // the child's forward, twice as long
        {{1, 0, 0}, {10, 0, 0}},
        {{0, 3, 0}, {12, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.local);
        EXPECT_THAT(child.TransformPoint(c.local), IsNear(c.world, nearTolerance));
        EXPECT_THAT(child.localToWorldMatrix().MultiplyPoint3x4(c.local),
                    IsNear(c.world, nearTolerance));
        EXPECT_THAT(child.InverseTransformPoint(c.world), IsNear(c.local, nearTolerance));
    }
    // Directions are turned but neither moved nor scaled: the parent's doubling must not show, so
    // a unit vector stays one unit long.
    EXPECT_THAT(child.TransformDirection({0, 0, 1}), IsNear(Vector3{0, 0, -1}, nearTolerance));
    EXPECT_THAT(child.InverseTransformDirection({0, 0, -1}),
                IsNear(Vector3{0, 0, 1}, nearTolerance));
}

TEST_F(TransformTest, SettingTheWorldPlacementOfAChildWritesItsLocalPlacement) {
    // The parent is undone in reverse order: less (10, 0, 0) leaves (0, 5, -2), turned back a
    // quarter that is (2, 5, 0), and halved it is (1, 2.5, 0).
    child.SetPosition({10, 5, -2});
    EXPECT_THAT(child.localPosition(), IsNear(Vector3{1, 2.5f, 0}, nearTolerance));
    EXPECT_THAT(child.position(), IsNear(Vector3{10, 5, -2}, nearTolerance));
    // Under a parent turned by 90 degrees the child needs -90 locally to line up with the world
    // axes, which reads back as 270.
    child.SetRotation(Quaternion::identity);
    EXPECT_THAT(child.localEulerAngles(), IsNear(Vector3{0, 270, 0}, nearTolerance));
    EXPECT_THAT(child.forward(), IsNear(Vector3{0, 0, 1}, nearTolerance));
}

// A change takes a new number; writing what is already there, bit for bit, is no change
// (a canvas or a collider under it stays settled), while any other bits, even those of an
// equal value, are.
TEST_F(TransformTest, OnlyAWriteThatChangesTheBitsCountsAsAChange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void()> write;
        bool change;
    };
    // The rows share one child and each starts from what the row before left: "back again" is a
    // change only because the previous row wrote 2.
    const Case cases[] = {
        {"the same local position",
         [&] {
             child.SetLocalPosition({0, 0, 1});
         },
         false},
        {"another local position",
         [&] {
             child.SetLocalPosition({0, 0, 2});
         },
         true},
        {"back again",
         [&] {
             child.SetLocalPosition({0, 0, 1});
         },
         true},
        {"-0 for 0",
         [&] {
             // The two zeros compare equal as floats and differ only in the sign bit, so a
             // comparison by value would miss this write.
             child.SetLocalPosition({-0.0f, 0, 1});
         },
         true},
        {"the same rotation", [&] { child.SetLocalRotation(child.localRotation()); }, false},
        {"another rotation", [&] { child.SetLocalRotation(Quaternion::identity); }, true},
        {"the same scale",
         [&] {
             child.SetLocalScale({1, 1, 1});
         },
         false},
        {"a NaN scale",
         [&] {
             child.SetLocalScale({nan, 1, 1});
         },
         true},
        {"the same NaN scale",
         [&] {
             // NaN is unequal even to itself, so a comparison by value would take this repeat for
             // a change.
             child.SetLocalScale({nan, 1, 1});
         },
         false},
        {"the world rotation it has, from the same parent",
         [&] {
             // The first call is the change this row expects. The second converts the same world
             // rotation through the same parent, which must give the same local bits and so leave
             // the number alone.
             const Quaternion q = Quaternion::Euler(0, 30, 0);
             child.SetRotation(q);
             const std::uint64_t set = child.version();
             child.SetRotation(q);
             EXPECT_EQ(child.version(), set);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = child.version();
        const std::uint64_t parentBefore = parent.version();
        c.write();
        EXPECT_EQ(child.version() != before, c.change);
        // The number belongs to the transform written to: a change to the child must not renumber
        // its parent.
        EXPECT_EQ(parent.version(), parentBefore);
    }
}

// The world matrix is kept between changes: after each kind of change anywhere along a
// three-level chain, the grandchild's matrix is the one made afresh from every level's
// local placement, bit for bit.
TEST_F(TransformTest, AKeptWorldMatrixIsMadeAgainAfterAnyChangeAlongTheChain) {
    Transform& grandchild = Create("grandchild", &child).transform();
    grandchild.SetLocalPosition({0, 1, 0});
    Transform& other = Create("other").transform();
    other.SetLocalPosition({0, 5, 0});
    // From the top down, each level's matrix times the next one's local matrix.
    auto fresh = [](const Transform& t) {
        std::vector<const Transform*> chain;
        for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
        auto local = [](const Transform* p) {
            return Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale());
        };
        // Float matrix products can differ in their last bits when grouped differently, so the
        // product has to be built from the top down, in this order, for the byte comparison below
        // to hold.
        Matrix4x4 m = local(chain.front());
        for (std::size_t i = 1; i < chain.size(); ++i) m = m * local(chain[i]);
        return m;
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // These also run as a sequence. Moving the other transform, for one, tests the chain only
    // because the child was put under it in the row before.
    const Change changes[] = {
        {"none", [] {}},
        {"the grandchild moved",
         [&] {
             grandchild.SetLocalPosition({1, 1, 0});
         }},
        {"the child turned", [&] { child.SetLocalRotation(Quaternion::Euler(0, 45, 0)); }},
        {"the parent grew",
         [&] {
             // An uneven scale above a child turned by 45 degrees shears the space below it, which
             // a matrix can hold but a single position, rotation and scale cannot.
             parent.SetLocalScale({3, 1, 1});
         }},
        {"the parent moved",
         [&] {
             parent.SetLocalPosition({-4, 0, 2});
         }},
        {"the child under another", [&] { child.SetParent(&other, false); }},
        {"the other moved",
         [&] {
             other.SetLocalPosition({0, 7, 0});
         }},
        {"the child back, placement kept", [&] { child.SetParent(&parent, true); }},
        {"the child at the top", [&] { child.SetParent(nullptr, false); }},
        {"the same value again", [&] { child.SetLocalPosition(child.localPosition()); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        (void)grandchild.localToWorldMatrix();  // kept from before the change
        change.apply();
        const Matrix4x4 kept = grandchild.localToWorldMatrix();
        // Built after the change, so it picks up whatever local values a re-parenting that keeps
        // the placement has written.
        const Matrix4x4 made = fresh(grandchild);
        EXPECT_EQ(std::memcmp(kept.m, made.m, sizeof kept.m), 0);
    }
}

TEST_F(TransformTest, LookAtTurnsTheForwardTowardAWorldPointKeepingUpUp) {
    // Seen from the child at (12, 0, 0), the third target lies along (0, 4, -3), so its forward
    // should be (0, 0.8, -0.6). No target is straight above or below, where up would not settle
    // the roll.
    const Vector3 targets[] = {{12, 0, 5}, {20, 0, 0}, {12, 4, -3}, {0, 0, 0}};
    for (const Vector3& target : targets) {
        SCOPED_TRACE(testing::Message() << "target " << target);
        child.LookAt(target);
        EXPECT_THAT(child.forward(),
                    IsNear((target - child.position()).normalized(), nearTolerance));
        EXPECT_NEAR(child.right().y, 0.0f, 1e-4f);  // no roll
        // A level right axis would also fit a child hanging upside down; this rules that out.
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
        for (int i = 0; i < parent.childCount(); ++i)
            out.push_back(parent.GetChild(i).gameObject().Name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"child", "second", "third"}));
    // Moving the last child to the front pushes the others back by one, so "second" ends up at
    // index 2.
    third.SetSiblingIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"third", "child", "second"}));
    EXPECT_EQ(second.GetSiblingIndex(), 2);
    // Leaving the parent closes the gap: indices 0 and 1 remain, which makes the GetChild(2) below
    // one past the end.
    second.SetParent(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"third", "child"}));
    EXPECT_EQ(&third.root(), &parent);
    EXPECT_TRUE(third.IsChildOf(parent));
    EXPECT_FALSE(second.IsChildOf(parent));
    EXPECT_THROW(parent.GetChild(2), std::out_of_range);
    EXPECT_THROW(parent.GetChild(-1), std::out_of_range);
}

}  // namespace
