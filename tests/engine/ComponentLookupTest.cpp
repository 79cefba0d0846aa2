#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

// A small family: a base, two leaves, and interfaces that sit beside Component in the
// layout (so a match is not at the component's own address).
struct Touchable {
    virtual ~Touchable() = default;
    int touches = 0;
};
struct Named {
    virtual ~Named() = default;
    virtual const char* Label() const = 0;
};
class Base : public Component {};
class Leaf : public Base, public Touchable {};
class Other : public Component, public Named, public Touchable {
public:
    const char* Label() const override { return "other"; }
};

class ComponentLookupTest : public Testing::WorldFixture {};

TEST_F(ComponentLookupTest, AQueryFindsTheFirstComponentOfTheTypeOrDerivedOrImplementingIt) {
    GameObject& go = Create("go");
    Other& other = go.AddComponent<Other>();
    Leaf& leaf = go.AddComponent<Leaf>();
    Base& base = go.AddComponent<Base>();
    // Asked twice each: the second answer comes from the filled table.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(go.GetComponent<Base>(), &leaf);
        EXPECT_EQ(go.GetComponent<Leaf>(), &leaf);
        EXPECT_EQ(go.GetComponent<Other>(), &other);
        EXPECT_EQ(go.GetComponent<Touchable>(), static_cast<Touchable*>(&other));
        EXPECT_EQ(go.GetComponent<Named>(), static_cast<Named*>(&other));
        EXPECT_STREQ(go.GetComponent<Named>()->Label(), "other");
        EXPECT_EQ(go.GetComponent<Transform>(), &go.transform());
        EXPECT_EQ(go.GetComponent<Component>(), &go.transform());
        EXPECT_EQ(go.GetComponents<Touchable>(),
                  (std::vector<Touchable*>{static_cast<Touchable*>(&other),
                                           static_cast<Touchable*>(&leaf)}));
        EXPECT_EQ(go.GetComponents<Base>(), (std::vector<Base*>{&leaf, &base}));
        EXPECT_EQ(go.GetComponent<Canvas>(), nullptr);
    }
    // The cast lands on the right part of the object: writes through it are seen.
    go.GetComponent<Touchable>()->touches = 3;
    EXPECT_EQ(other.touches, 3);
    EXPECT_EQ(leaf.touches, 0);
}

TEST_F(ComponentLookupTest, ADestroyedComponentIsNoLongerFoundUpOrDown) {
    GameObject& root = Create("root");
    GameObject& child = Create("child", &root.transform());
    Leaf& leaf = root.AddComponent<Leaf>();
    ASSERT_EQ(child.GetComponentInParent<Base>(), &leaf);
    world().DestroyImmediate(leaf);
    EXPECT_EQ(root.GetComponent<Base>(), nullptr);
    EXPECT_EQ(child.GetComponentInParent<Touchable>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Leaf>(), nullptr);
}

// The rectangle's and canvas's answers about their surroundings follow every change
// of the hierarchy: a parent set, a canvas or scaler added or destroyed.
class CachedUiLookupTest : public Testing::WorldFixture {
protected:
    void SetUp() override { Screen::SetSize(800, 600); }
};

TEST_F(CachedUiLookupTest, ParentCanvasAndScaleFollowTheHierarchy) {
    GameObject& a = Create("a");
    Canvas& canvasA = a.AddComponent<Canvas>();
    GameObject& b = Create("b");
    Canvas& canvasB = b.AddComponent<Canvas>();
    GameObject& item = Create("item", &a.transform());
    RectTransform& rect = RectTransform::Of(item);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    EXPECT_EQ(rect.canvas(), &canvasA);
    EXPECT_EQ(rect.parentRect(), &canvasA.rectTransform());
    EXPECT_FLOAT_EQ(rect.rect().width, 800);

    item.transform().SetParent(&b.transform(), false);
    EXPECT_EQ(rect.canvas(), &canvasB);
    EXPECT_EQ(rect.parentRect(), &canvasB.rectTransform());

    // A canvas placed under another is no longer a root; taken out, it is again.
    b.transform().SetParent(&a.transform(), false);
    EXPECT_FALSE(canvasB.isRootCanvas());
    EXPECT_EQ(&canvasB.rootCanvas(), &canvasA);
    b.transform().SetParent(nullptr, false);
    EXPECT_TRUE(canvasB.isRootCanvas());

    // A scaler added later drives the scale factor; destroyed, the canvas's own returns.
    EXPECT_FLOAT_EQ(canvasB.scaleFactor(), 1);
    auto& scaler = b.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(2);
    EXPECT_FLOAT_EQ(canvasB.scaleFactor(), 2);
    EXPECT_FLOAT_EQ(rect.rect().width, 400);
    world().DestroyImmediate(scaler);
    EXPECT_FLOAT_EQ(canvasB.scaleFactor(), 1);

    // A canvas destroyed under the item's parent leaves the item with none.
    world().DestroyImmediate(canvasB);
    EXPECT_EQ(rect.canvas(), nullptr);
    // A canvas added on the item itself is found at once.
    Canvas& own = item.AddComponent<Canvas>();
    EXPECT_EQ(rect.canvas(), &own);
}

}  // namespace
