/*
 * Checks where rectangles land when a layout is built from anchors, pivots, offsets and a canvas
 * scale, by setting a few properties and comparing the resulting rectangles and world corners with
 * numbers worked out by hand. The tests build a free root rectangle or a canvas, hang children
 * from it, and then read the layout back. Several change an ancestor or the screen halfway and
 * read again with no update call between, so a getter has to reflect the latest sizes. The scaler
 * is tested twice: through a canvas that covers the screen, and alone as a function from screen
 * size to factor.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "support/Near.h"
#include "support/WorldFixture.h"

using namespace Engine;

using Support::IsNear;

namespace {

// Slack for positions and sizes that have been through float scaling and rotation.
constexpr float tolerance = 1e-3f;

// Compares field by field with a tolerance, as float results need not match exactly. The label
// goes into each failure, which tells the cases of a table apart.
void ExpectRect(const Rect& expected, const Rect& actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.width, actual.width, tolerance) << what;
    EXPECT_NEAR(expected.height, actual.height, tolerance) << what;
}

// Supplies the two building blocks of the layouts below: a rectangle with no parent, and one hung
// under another rectangle.
class UiRectTransformTest : public Testing::WorldFixture {
protected:
    // A free root rectangle of the given size, its pivot at its centre, at the origin.
    RectTransform& Root(Vector2 size) {
        auto& rect = Create("root").AddComponent<RectTransform>();
        // With no parent rectangle to stretch against, sizeDelta is the whole size: {200, 100}
        // gives a rectangle 200 wide and 100 tall.
        rect.SetSizeDelta(size);
        return rect;
    }
    // The new object is created under the parent's transform, so its anchors are measured against
    // the parent's rectangle.
    RectTransform& Child(RectTransform& parent, const char* name = "child") {
        return Create(name, &parent.transform()).AddComponent<RectTransform>();
    }
};

// One row of the placement table: the five settings that define a rectangle, then where it must
// end up, both in its own space and in the world.
struct LayoutCase {
    const char* name;
    // Anchors and pivot are fractions, the anchors of the parent's rectangle and the pivot of the
    // rectangle itself. The last two are in units of length.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Measured from the pivot, so x and y are minus pivot times size: a centre pivot on 40 x 30
    // gives (-20, -15), a corner pivot gives (0, 0).
    Rect localRect;
    Vector3 bottomLeft, topRight;  // world corners
};

// The size is the anchor span times the parent's size plus sizeDelta, and the pivot sits at
// anchoredPosition from the matching point between the anchors. For the inset row the width is 200
// - 20 = 180, so x runs from -90 to 90. For the first row the pivot lands on (10, 20), and half of
// 40 x 30 to the lower left of it is (-10, 5).
TEST_F(UiRectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
    // The parent spans (-100, -50) to (100, 50).
    // clang-format off
    const LayoutCase cases[] = {
        // name                                anchorMin    anchorMax    pivot        position   sizeDelta   local rect            bottom-left    top-right
        {"centre anchors, centre pivot",      {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20},  {40, 30},   {-20, -15, 40, 30},   {-10, 5, 0},   {30, 35, 0}},
        {"centre anchors, corner pivot",      {.5f, .5f}, {.5f, .5f}, {0, 0},     {10, 20},  {40, 30},   {0, 0, 40, 30},       {10, 20, 0},   {50, 50, 0}},
        {"stretched, inset by sizeDelta",     {0, 0},     {1, 1},     {.5f, .5f}, {0, 0},    {-20, -10}, {-90, -45, 180, 90},  {-90, -45, 0}, {90, 45, 0}},
        {"stretched, corner pivot, offset",   {0, 0},     {1, 1},     {0, 0},     {5, 5},    {-10, -10}, {0, 0, 190, 90},      {-95, -45, 0}, {95, 45, 0}},
        {"bottom-left corner",                {0, 0},     {0, 0},     {0, 0},     {10, 5},   {30, 20},   {0, 0, 30, 20},       {-90, -45, 0}, {-60, -25, 0}},
        {"top-right corner",                  {1, 1},     {1, 1},     {1, 1},     {-10, -5}, {30, 20},   {-30, -20, 30, 20},   {60, 25, 0},   {90, 45, 0}},
        {"stretched across the middle",       {0, .5f},   {1, .5f},   {.5f, .5f}, {0, -10},  {0, 20},    {-100, -10, 200, 20}, {-100, -20, 0}, {100, 0, 0}},
        {"stretched along the top, top pivot", {0, 1},    {1, 1},     {.5f, 1},   {0, 0},    {-40, 30},  {-80, -30, 160, 30},  {-80, 20, 0},  {80, 50, 0}},
    };
    // clang-format on
    RectTransform& parent = Root({200, 100});
    // The children pile up under one parent as the loop runs, so a case must also be unaffected by
    // the siblings before it.
    for (const LayoutCase& c : cases) {
        RectTransform& rect = Child(parent, c.name);
        // All five settings are given in each row, so no expectation here leans on a default.
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.anchoredPosition);
        rect.SetSizeDelta(c.sizeDelta);
        ExpectRect(c.localRect, rect.rect(), c.name);
        // Corners run clockwise from the bottom-left. The table holds just two opposite ones; the
        // other two are put together from their coordinates, which works because nothing is
        // rotated.
        const auto corners = rect.GetWorldCorners();
        EXPECT_THAT(corners[0], IsNear(c.bottomLeft, tolerance))
            << std::string(c.name) + ", bottom-left";
        EXPECT_THAT(corners[1], IsNear(Vector3{c.bottomLeft.x, c.topRight.y, 0}, tolerance))
            << std::string(c.name) + ", top-left";
        EXPECT_THAT(corners[2], IsNear(c.topRight, tolerance))
            << std::string(c.name) + ", top-right";
        EXPECT_THAT(corners[3], IsNear(Vector3{c.topRight.x, c.bottomLeft.y, 0}, tolerance))
            << std::string(c.name) + ", bottom-right";
    }
}

// Follows a three-level chain, where a change to the root or the panel has to reach the badge
// although the badge itself is never touched again.
TEST_F(UiRectTransformTest, NestedRectanglesFollowTheirAncestorsPlacementScaleAndSize) {
    RectTransform& root = Root({200, 100});
    // With the pivot in the corner, the root's position is its lower-left corner and its local
    // space runs from (0, 0) to (200, 100), which keeps the sums below simple.
    root.SetPivot({0, 0});
    root.transform().SetPosition({1000, 500, 0});
    root.transform().SetLocalScale({2, 2, 2});
    RectTransform& panel = Child(root, "panel");  // inset 10 on every side
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetSizeDelta({-20, -20});
    RectTransform& badge = Child(panel, "badge");  // in the panel's top-right corner
    badge.SetAnchorMin({1, 1});
    badge.SetAnchorMax({1, 1});
    badge.SetPivot({1, 1});
    badge.SetSizeDelta({20, 10});

    // In root units the panel ends at (190, 90), so the badge covers (170, 80) to (190, 90).
    // Doubled by the scale and moved by (1000, 500), that is (1340, 660) to (1380, 680).
    auto corners = badge.GetWorldCorners();
    EXPECT_THAT(corners[0], IsNear(Vector3{1340, 660, 0}, tolerance)) << "badge bottom-left";
    EXPECT_THAT(corners[2], IsNear(Vector3{1380, 680, 0}, tolerance)) << "badge top-right";

    // Widening the root carries the panel's right edge, and the badge with it.
    root.SetSizeDelta({300, 100});
    // The panel's right edge is now at 290 in root units, so the badge ends at 1000 + 2 * 290 =
    // 1580. The height is unchanged, and so are the y values.
    corners = badge.GetWorldCorners();
    EXPECT_THAT(corners[0], IsNear(Vector3{1540, 660, 0}, tolerance))
        << "badge bottom-left after widening";
    EXPECT_THAT(corners[2], IsNear(Vector3{1580, 680, 0}, tolerance))
        << "badge top-right after widening";

    // A turn of the panel turns the badge about the panel's centre.
    panel.transform().SetLocalEulerAngles({0, 0, 90});
    corners = badge.GetWorldCorners();
    // The badge's top-right corner sits (280, 80) in the world from the panel's centre
    // (1300, 600); turned by 90 degrees counter-clockwise that is (-80, 280).
    EXPECT_THAT(corners[2], IsNear(Vector3{1220, 880, 0}, tolerance))
        << "badge top-right after turning the panel";
}

// The local position and the anchored position describe one placement, so writing the first must
// update the second. Otherwise the next change of the parent's size would put the rectangle back
// where it was.
TEST_F(UiRectTransformTest, AMoveThroughTheTransformBecomesTheAnchoredPosition) {
    RectTransform& parent = Root({200, 100});
    RectTransform& rect = Child(parent);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetSizeDelta({10, 10});

    // A tween or a script moving the transform: the layout keeps the move.
    rect.transform().SetLocalPosition({-80, -40, 5});
    // The anchor is the parent's lower-left corner at (-100, -50), and (-80, -40) lies (20, 10)
    // from it.
    EXPECT_EQ(Vector2(20, 10), rect.anchoredPosition());
    // When the parent grows the rectangle stays at that offset from its anchor.
    parent.SetSizeDelta({400, 100});
    // The corner moved out to (-200, -50), which takes the rectangle to -200 + 20 = -180. The z of
    // 5 plays no part in the layout and has to survive it.
    EXPECT_EQ(Vector3(-180, -40, 5), rect.transform().localPosition());
    EXPECT_EQ(Vector2(20, 10), rect.anchoredPosition());

    // Re-parenting with the world placement kept keeps the rectangle where it is.
    RectTransform& other = Root({50, 50});
    other.transform().SetPosition({300, 0, 0});
    // Taken before the change of parent, since the world corner is what must stay the same while
    // the local numbers change.
    const Vector3 before = rect.GetWorldCorners()[0];
    rect.transform().SetParent(&other.transform(), true);
    EXPECT_THAT(rect.GetWorldCorners()[0], IsNear(before, tolerance))
        << "bottom-left after re-parenting";
    // Now (-480, -40) in the new parent, whose lower-left corner is at (-25, -25).
    EXPECT_EQ(Vector2(-455, -15), rect.anchoredPosition());
}

// Covers the setters that work from edges instead of from the pivot and size. Moving one edge must
// leave the opposite one in place, so both the size and the anchored position have to be
// recomputed.
TEST_F(UiRectTransformTest, OffsetsAndEdgeInsetsResizeFromOneSide) {
    RectTransform& parent = Root({200, 100});
    RectTransform& rect = Child(parent);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetOffsetMin({10, 20});   // left and bottom insets
    // Offsets run from the anchor to the rectangle's corner, so insets on the right and top are
    // negative.
    rect.SetOffsetMax({-30, -5});  // right and top insets
    // What remains of 200 x 100 is 200 - 10 - 30 = 160 by 100 - 20 - 5 = 75, centred on the pivot.
    ExpectRect({-80, -37.5f, 160, 75}, rect.rect(), "after offsets");
    EXPECT_EQ(Vector2(10, 20), rect.offsetMin());
    EXPECT_EQ(Vector2(-30, -5), rect.offsetMax());
    auto corners = rect.GetWorldCorners();
    // The parent's corner (-100, -50) plus offsetMin (10, 20) gives (-90, -30); its corner (100,
    // 50) plus offsetMax gives (70, 45).
    EXPECT_THAT(corners[0], IsNear(Vector3{-90, -30, 0}, tolerance)) << "bottom-left after offsets";
    EXPECT_THAT(corners[2], IsNear(Vector3{70, 45, 0}, tolerance)) << "top-right after offsets";

    // 15 from the parent's top edge, 30 tall; 40 from its left edge, 50 wide.
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 30);
    // A call settles one axis and leaves the other alone, so the vertical placement set just
    // before must still hold: top at 50 - 15 = 35, bottom at 35 - 30 = 5. The left edge is at -100
    // + 40 = -60.
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 40, 50);
    corners = rect.GetWorldCorners();
    EXPECT_THAT(corners[0], IsNear(Vector3{-60, 5, 0}, tolerance))
        << "bottom-left after edge insets";
    EXPECT_THAT(corners[2], IsNear(Vector3{-10, 35, 0}, tolerance))
        << "top-right after edge insets";

    // The number is the width wanted, whereas SetSizeDelta takes a difference from the anchor
    // span.
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 80);
    EXPECT_NEAR(80, rect.rect().width, tolerance);
}

// Canvas units times the scale factor give screen pixels, with y counted up from the bottom edge.
// The canvas gets no size of its own here; it follows from the screen and the scaler.
TEST_F(UiRectTransformTest, AnOverlayCanvasCoversTheScreenAtItsScaleFactor) {
    Screen::SetSize(1080, 2340);
    auto& canvasObject = Create("canvas");
    auto& canvas = canvasObject.AddComponent<Canvas>();
    auto& scaler = canvasObject.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    scaler.SetMatchWidthOrHeight(1);  // by height: 2340 / 1920

    RectTransform& full = Child(canvas.rectTransform(), "full");
    full.SetAnchorMin({0, 0});
    full.SetAnchorMax({1, 1});
    full.SetSizeDelta({0, 0});
    RectTransform& bar = Child(canvas.rectTransform(), "bar");  // 50 below the top, centred
    bar.SetAnchorMin({.5f, 1});
    bar.SetAnchorMax({.5f, 1});
    bar.SetPivot({.5f, 1});
    bar.SetAnchoredPosition({0, -50});
    bar.SetSizeDelta({400, 100});

    EXPECT_FLOAT_EQ(1.21875f, canvas.scaleFactor());
    // The screen height divided by the factor, 2340 / 1.21875, gives back the reference height, as
    // it must when matching by height.
    EXPECT_NEAR(1920, canvas.rectTransform().rect().height, tolerance);
    ExpectRect({0, 0, 1080, 2340}, full.ScreenRect(), "full-screen child");
    // All lengths grow by 1.21875: 400 wide becomes 487.5, half of it left of the middle at 540;
    // the gap of 50 becomes 60.9375 and the height of 100 becomes 121.875.
    ExpectRect({540 - 243.75f, 2340 - 60.9375f - 121.875f, 487.5f, 121.875f}, bar.ScreenRect(),
               "top bar");

    // On a screen of the reference size the layout is the reference layout.
    Screen::SetSize(1080, 1920);
    EXPECT_FLOAT_EQ(1, canvas.scaleFactor());
    // At factor 1 the bar starts at 540 - 200 = 340 and at 1920 - 50 - 100 = 1770.
    ExpectRect({340, 1770, 400, 100}, bar.ScreenRect(), "top bar on the reference screen");
}

// One row for the scaler: its settings, a screen size in pixels and the factor they must give.
struct ScaleCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float matchWidthOrHeight;
    Vector2 screen;
    float expected;
};

// The width ratio is 1600 / 800 = 2 and the height ratio 600 / 600 = 1. A blend of .5 averages
// their logarithms, giving the square root of 2, about 1.414, where a plain average would give
// 1.5.
TEST_F(UiRectTransformTest, TheScalerFollowsTheScreenByWidthHeightOrABlend) {
    using Mode = CanvasScaler::ScaleMode;
    using Match = CanvasScaler::ScreenMatchMode;
    // Reference 800 x 600; the wide screen is twice as wide and as tall as the reference.
    // clang-format off
    const ScaleCase cases[] = {
        {"constant",                      Mode::ConstantPixelSize,   Match::MatchWidthOrHeight, 0,   {1600, 600}, 2},
        {"by width",                      Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0,   {1600, 600}, 2},
        {"by height",                     Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 1,   {1600, 600}, 1},
        {"halfway, in log space",         Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, .5f, {1600, 600}, 1.4142136f},
        {"expand fits the smaller ratio", Mode::ScaleWithScreenSize, Match::Expand,             0,   {1600, 600}, 1},
        {"shrink fills with the larger",  Mode::ScaleWithScreenSize, Match::Shrink,             0,   {1600, 600}, 2},
        {"a small screen",                Mode::ScaleWithScreenSize, Match::MatchWidthOrHeight, 0,   {400, 300},  .5f},
    };
    // clang-format on
    auto& scaler = Create("scaler").AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({800, 600});
    // Returned as it is in the constant mode. The by-height row expects 1, which shows that the
    // value is left out when scaling with the screen.
    scaler.SetScaleFactor(2);
    for (const ScaleCase& c : cases) {
        scaler.SetUiScaleMode(c.mode);
        scaler.SetScreenMatchMode(c.match);
        scaler.SetMatchWidthOrHeight(c.matchWidthOrHeight);
        // The screen size is passed in, so these cases do not depend on the size held by Screen.
        EXPECT_NEAR(c.expected, scaler.ScaleFactorFor(c.screen), 1e-5f) << c.name;
    }
    // A zero in the reference size would end up as a divisor in the width ratio, so it is refused
    // when set.
    EXPECT_THROW(scaler.SetReferenceResolution({0, 600}), Engine::Exception);
    EXPECT_THROW(scaler.SetScaleFactor(0), Engine::Exception);
}

}  // namespace
