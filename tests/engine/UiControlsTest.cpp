/*
 * Drives toggles, sliders, canvas groups and layout groups through their setters and checks the
 * values, notifications, alphas and rectangles that come out. The earlier tests read each result
 * right after the call, and those on layout groups call SetLayout by hand because they run no
 * frames. The last two run whole frames instead and expect the canvas to lay itself out. Where a
 * table is walked over one shared control, each row starts from the state the row before left
 * behind. Tests that set the screen size reset it, since it is set through static calls and not
 * held by the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class UiControlsTest : public Testing::WorldFixture {};

TEST_F(UiControlsTest, AToggleNotifiesChangesUnlessToldNotToAndShowsItsCheckMark) {
    auto& go = Create("toggle");
    auto& toggle = go.AddComponent<Toggle>();
    auto& mark = Create("mark", &go.transform()).AddComponent<Image>();
    toggle.SetGraphic(&mark);
    std::vector<bool> heard;
    auto subscription = toggle.onValueChanged().Subscribe([&](bool on) { heard.push_back(on); });

    // The rows run in order on one toggle. The first sets it off quietly, so the second is a real
    // change whatever the toggle started as. The expected list is cumulative: after "off" it holds
    // {true, false}, and the two quiet steps that follow must leave it so.
    const struct {
        const char* step;
        bool notify;
        bool value;
        std::vector<bool> heard;  // all notifications so far
    } steps[] = {
        {"off, quietly", false, false, {}},
        {"on", true, true, {true}},
        {"on again: no change, no word", true, true, {true}},
        {"off", true, false, {true, false}},
        {"on, quietly", false, true, {true, false}},
        {"off, quietly", false, false, {true, false}},
    };
    for (const auto& s : steps) {
        if (s.notify)
            toggle.SetIsOn(s.value);
        else
            toggle.SetIsOnWithoutNotify(s.value);
        // Value and check mark must follow a quiet change just as they follow a loud one; only the
        // list of notifications tells the two setters apart.
        EXPECT_EQ(s.value, toggle.isOn()) << s.step;
        EXPECT_EQ(s.value, mark.enabled()) << s.step;
        EXPECT_EQ(s.heard, heard) << s.step;
    }
}

// One slider set-up and its expected outcome. The normalized value is the place of the value
// between min and max: 12.5 in 10..20 gives 2.5 / 10 = .25, and in the reversed range 1..0 a value
// of .25 gives (.25 - 1) / (0 - 1) = .75.
struct SliderCase {
    const char* name;
    float min, max;
    bool whole;
    float set;
    float value, normalized;
};

TEST_F(UiControlsTest, ASliderClampsItsValueIntoItsRange) {
    // Rounding sends the half 2.5 down to the even 2, not up to 3. In the reversed range, 3 is
    // clamped to the nearer bound 1, which is the minimum and so normalizes to 0. The empty range
    // 5..5 has no width to divide by, and 0 is expected there.
    const SliderCase cases[] = {
        {"inside", 0, 1, false, .3f, .3f, .3f},
        {"below", 0, 1, false, -2, 0, 0},
        {"above", 0, 1, false, 1.5f, 1, 1},
        {"offset range", 10, 20, false, 12.5f, 12.5f, .25f},
        {"whole numbers round, halves to even", 0, 10, true, 2.5f, 2, .2f},
        {"whole numbers round up", 0, 10, true, 7.6f, 8, .8f},
        {"reversed range", 1, 0, false, .25f, .25f, .75f},
        {"reversed range, clamped", 1, 0, false, 3, 1, 0},
        {"empty range", 5, 5, false, 9, 5, 0},
    };
    auto& slider = Create("slider").AddComponent<Slider>();
    for (const SliderCase& c : cases) {
        // Rounding is switched off before the bounds move, so a setting left by the previous row
        // cannot act on them, and goes on again only once the new range is complete.
        slider.SetWholeNumbers(false);
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(c.value, slider.value()) << c.name;
        EXPECT_FLOAT_EQ(c.normalized, slider.normalizedValue()) << c.name;
    }
    // Numbers that are not finite must be refused with an exception rather than clamped: NaN
    // compares false with both bounds, so no clamp by comparison would bring it into the range.
    EXPECT_THROW(slider.SetValue(std::numeric_limits<float>::quiet_NaN()), Engine::Exception);
    EXPECT_THROW(slider.SetMaxValue(std::numeric_limits<float>::infinity()), Engine::Exception);
}

TEST_F(UiControlsTest, ASliderNotifiesOnlyRealChangesIncludingThoseItsRangeForces) {
    auto& slider = Create("slider").AddComponent<Slider>();
    std::vector<float> heard;
    auto subscription = slider.onValueChanged().Subscribe([&](float v) { heard.push_back(v); });
    slider.SetValue(.5f);
    slider.SetValue(.5f);               // unchanged
    slider.SetValue(7);                 // clamped to 1
    slider.SetValueWithoutNotify(.2f);  // silent
    // The quiet call above still changed the stored value to .2, so a new maximum of .1 forces a
    // real change, and that one is heard although SetValue is not called.
    slider.SetMaxValue(.1f);            // the range pulls the value down to 0.1
    slider.SetNormalizedValue(.5f);     // 0.05
    // Six calls leave four entries: the repeated .5 and the quiet .2 are missing, and 7 is heard
    // as the clamped 1. Half of the range 0..0.1 gives the last entry. The floats are compared
    // exactly here, without a tolerance.
    EXPECT_EQ((std::vector<float>{.5f, 1, .1f, .05f}), heard);
    EXPECT_FLOAT_EQ(.05f, slider.value());
}

TEST_F(UiControlsTest, TheFillAndHandleCoverTheValueAlongTheDirection) {
    // Expected anchors for a value of .3. The fill reaches from the starting edge to the value,
    // and the handle has equal anchors on the slider's axis, so it marks a line there and spans
    // 0..1 across. The two directions that run backwards measure from the far edge: 1 - .3 = .7,
    // so their fill covers .7..1.
    const struct {
        Slider::Direction direction;
        Vector2 fillMin, fillMax, handleMin, handleMax;
    } cases[] = {
        {Slider::Direction::LeftToRight, {0, 0}, {.3f, 1}, {.3f, 0}, {.3f, 1}},
        {Slider::Direction::RightToLeft, {.7f, 0}, {1, 1}, {.7f, 0}, {.7f, 1}},
        {Slider::Direction::BottomToTop, {0, 0}, {1, .3f}, {0, .3f}, {1, .3f}},
        {Slider::Direction::TopToBottom, {0, .7f}, {1, 1}, {0, .7f}, {1, .7f}},
    };
    auto& go = Create("slider");
    go.AddComponent<RectTransform>().SetSizeDelta({200, 200});
    auto& slider = go.AddComponent<Slider>();
    auto& fill = Create("fill", &go.transform()).AddComponent<RectTransform>();
    auto& handle = Create("handle", &go.transform()).AddComponent<RectTransform>();
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    // The value is set once, before the loop, so SetDirection alone has to place fill and handle
    // anew.
    slider.SetValue(.3f);
    for (const auto& c : cases) {
        slider.SetDirection(c.direction);
        EXPECT_EQ(c.fillMin, fill.anchorMin()) << static_cast<int>(c.direction);
        EXPECT_EQ(c.fillMax, fill.anchorMax()) << static_cast<int>(c.direction);
        EXPECT_EQ(c.handleMin, handle.anchorMin()) << static_cast<int>(c.direction);
        EXPECT_EQ(c.handleMax, handle.anchorMax()) << static_cast<int>(c.direction);
    }

    // A filled image shows the value by its fill amount and keeps covering its area.
    auto& image = fill.gameObject().AddComponent<Image>();
    image.SetType(Image::Type::Filled);
    // The direction is still TopToBottom from the last row, where a plain fill at .6 would start
    // at 1 - .6 = .4. With the filled type the anchors must go back to the full 0..1 instead.
    slider.SetValue(.6f);
    EXPECT_FLOAT_EQ(.6f, image.fillAmount());
    EXPECT_EQ(Vector2(0, 0), fill.anchorMin());
    EXPECT_EQ(Vector2(1, 1), fill.anchorMax());
}

TEST_F(UiControlsTest, CanvasGroupsMultiplyTheirAlphaDownTheHierarchy) {
    auto& top = Create("top");
    auto& middle = Create("middle", &top.transform());
    auto& bottom = Create("bottom", &middle.transform());
    auto& image = bottom.AddComponent<Image>();
    image.SetColor({1, 1, 1, .8f});
    auto& topGroup = top.AddComponent<CanvasGroup>();
    auto& middleGroup = middle.AddComponent<CanvasGroup>();
    topGroup.SetAlpha(.4f);
    middleGroup.SetAlpha(.5f);

    // The groups give .4 x .5 = .2. The image's own .8 is not part of the effective alpha and
    // comes in only with the draw colour: .2 x .8 = .16.
    EXPECT_FLOAT_EQ(.2f, CanvasGroup::EffectiveAlpha(bottom));
    EXPECT_FLOAT_EQ(.16f, image.drawColor().a);
    // The walk up the hierarchy now ends at the middle group, so its own .5 is the whole product.
    middleGroup.SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(.5f, CanvasGroup::EffectiveAlpha(bottom));
    // The ignore flag is still set here. Being disabled must cancel the flag as well as the .5, so
    // the result is the top group's .4.
    middleGroup.SetEnabled(false);  // a disabled group does not count, nor stop the others
    EXPECT_FLOAT_EQ(.4f, CanvasGroup::EffectiveAlpha(bottom));
    // Undone before the interaction checks, which need the middle group to let its parent's answer
    // through at first.
    middleGroup.SetEnabled(true);
    middleGroup.SetIgnoreParentGroups(false);

    // Interaction follows the same path as alpha: the top group's refusal reaches the bottom
    // object until the middle group ignores its parents.
    topGroup.SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::AllowsInteraction(bottom));
    middleGroup.SetIgnoreParentGroups(true);
    EXPECT_TRUE(CanvasGroup::AllowsInteraction(bottom));

    topGroup.SetAlpha(7);
    EXPECT_FLOAT_EQ(1, topGroup.alpha());
    EXPECT_THROW(topGroup.SetAlpha(std::nanf("")), Engine::Exception);
}

TEST_F(UiControlsTest, AVerticalGroupStacksItsChildrenFromTheTop) {
    auto& column = Create("column");
    auto& rect = column.AddComponent<RectTransform>();
    rect.SetSizeDelta({200, 400});  // spans y -200..200
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    // The first two numbers are the side insets, the third the top and the fourth the bottom.
    group.SetPadding({10, 10, 20, 20});
    group.SetSpacing(10);
    // With forced expansion off, spare height goes only to children with a flexible height, which
    // here is the body alone.
    group.SetChildForceExpandHeight(false);

    // Adds one child to the column; the order of the calls is the stacking order. Title and footer
    // pass -1 as flexible height and get no share of the spare room.
    auto item = [&](const char* name, float preferredHeight,
                    float flexibleHeight) -> RectTransform& {
        auto& go = Create(name, &column.transform());
        auto& r = go.AddComponent<RectTransform>();
        auto& element = go.AddComponent<LayoutElement>();
        element.SetPreferredHeight(preferredHeight);
        element.SetFlexibleHeight(flexibleHeight);
        return r;
    };
    RectTransform& title = item("title", 50, -1);
    RectTransform& body = item("body", 100, 1);
    RectTransform& footer = item("footer", 40, -1);
    // Neither this child nor the hidden one may take height or a spacing gap. If one did, the body
    // would get less and the footer would end above the bottom padding.
    auto& ignored = item("ignored", 70, -1).gameObject();
    ignored.GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    auto& hidden = item("hidden", 70, -1).gameObject();
    hidden.SetActive(false);

    group.SetLayout();
    // Room 360 high: 50 + 100 + 40 + 2 x 10 spacing = 210, the body takes the other 150.
    const struct {
        // Edges from the top: 200 - 20 padding = 180, title down to 130, gap to 120, body of 100 +
        // 150 = 250 down to -130, gap to -140, footer down to -180, which is the bottom edge -200
        // plus its padding of 20.
        RectTransform* rect;
        float top, bottom;
    } expected[] = {{&title, 180, 130}, {&body, 120, -130}, {&footer, -140, -180}};
    for (const auto& e : expected) {
        const auto corners = e.rect->GetWorldCorners();
        EXPECT_NEAR(e.top, corners[1].y, 1e-3f) << e.rect->gameObject().Name();
        EXPECT_NEAR(e.bottom, corners[0].y, 1e-3f) << e.rect->gameObject().Name();
        EXPECT_NEAR(-90, corners[0].x, 1e-3f)
            << e.rect->gameObject().Name();  // full width inside the padding
        EXPECT_NEAR(90, corners[2].x, 1e-3f) << e.rect->gameObject().Name();
    }

    // Too little room: the children shrink toward their minimums (0 here) in proportion.
    rect.SetSizeDelta({200, 40 + 20 + 95});  // 95 for 190 preferred
    // The 95 left is half of the preferred 190, so each child gets half its height: 25, 50 and 20.
    // The body's flexible height plays no part, as nothing is spare.
    group.SetLayout();
    EXPECT_NEAR(25, title.rect().height, 1e-3f);
    EXPECT_NEAR(50, body.rect().height, 1e-3f);
    EXPECT_NEAR(20, footer.rect().height, 1e-3f);
}

TEST_F(UiControlsTest, AHorizontalGroupWithoutSizeControlPlacesChildrenByAlignment) {
    auto& row = Create("row");
    row.AddComponent<RectTransform>().SetSizeDelta({300, 100});  // spans x -150..150
    auto& group = row.AddComponent<HorizontalLayoutGroup>();
    // Without size control the group only positions the children, so they keep their own 50 x 30.
    group.SetChildControlWidth(false);
    group.SetChildControlHeight(false);
    group.SetChildForceExpandWidth(false);
    group.SetChildForceExpandHeight(false);
    group.SetSpacing(20);
    group.SetChildAlignment(TextAnchor::MiddleRight);
    RectTransform* children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = &Create("child", &row.transform()).AddComponent<RectTransform>();
        children[i]->SetSizeDelta({50, 30});
    }
    group.SetLayout();
    // 50 + 20 + 50 = 120 pushed against the right edge, centred vertically.
    EXPECT_NEAR(30, children[0]->GetWorldCorners()[0].x, 1e-3f);
    // Counted back from the right edge at 150, the second child spans 100..150 and the first
    // 30..80 behind the gap of 20. With a height of 30 centred on 0, the lower edge is at -15.
    EXPECT_NEAR(100, children[1]->GetWorldCorners()[0].x, 1e-3f);
    EXPECT_NEAR(150, children[1]->GetWorldCorners()[2].x, 1e-3f);
    EXPECT_NEAR(-15, children[1]->GetWorldCorners()[0].y, 1e-3f);
    EXPECT_NEAR(50, children[0]->rect().width, 1e-3f);
}

}  // namespace

namespace {

// A settled canvas is left alone by the frame's layout, but each kind of change to what
// the layout reads is laid out by the next frame.
TEST_F(UiControlsTest, AfterAnyChangeTheNextFrameLaysTheCanvasOutAgain) {
    // One change made to a settled canvas. The function gets the canvas object, its group, the
    // first child's layout element and the second child, whose top edge shows whether everything
    // above it was laid out again.
    struct Case {
        const char* name;
        std::function<void(GameObject& canvas, VerticalLayoutGroup&, LayoutElement& first,
                           GameObject& second)>
            change;
        float secondTop;  // the second child's top edge afterwards, in screen pixels
    };
    // The screen is 400 high, the column fills it; children 100 high from the top.
    const Case cases[] = {
        {"nothing", [](GameObject&, VerticalLayoutGroup&, LayoutElement&, GameObject&) {}, 300},
        {"spacing",
         [](GameObject&, VerticalLayoutGroup& g, LayoutElement&, GameObject&) { g.SetSpacing(10); },
         290},
        {"padding",
         [](GameObject&, VerticalLayoutGroup& g, LayoutElement&, GameObject&) {
             // 400 - 30 - 100 = 270.
             g.SetPadding({0, 0, 30, 0});
         },
         270},
        {"preferred size",
         [](GameObject&, VerticalLayoutGroup&, LayoutElement& e, GameObject&) {
             // The first child now ends at 400 - 150 = 250, where the second begins.
             e.SetPreferredHeight(150);
         },
         250},
        {"first child hidden",
         [](GameObject&, VerticalLayoutGroup&, LayoutElement& e, GameObject&) {
             e.gameObject().SetActive(false);
         },
         400},
        {"first child ignored",
         [](GameObject&, VerticalLayoutGroup&, LayoutElement& e, GameObject&) {
             e.SetIgnoreLayout(true);
         },
         400},
        {"group switched off and on",
         [](GameObject&, VerticalLayoutGroup& g, LayoutElement& e, GameObject&) {
             // The height changes while the group is off, so it must not be lost: the loop below
             // first checks that nothing moves, then enables the group and expects 250.
             g.SetEnabled(false);
             e.SetPreferredHeight(150);
         },
         250},
        {"screen taller",
         [](GameObject&, VerticalLayoutGroup&, LayoutElement&, GameObject&) {
             // The column follows the screen, so the second child's top is 600 - 100 = 500.
             Screen::SetSize(300, 600);
         },
         500},
        {"a child added before",
         [](GameObject& canvas, VerticalLayoutGroup&, LayoutElement&, GameObject& second) {
             GameObject& extra = canvas.world().CreateGameObject("extra", &canvas.transform());
             RectTransform::Of(extra);
             extra.AddComponent<LayoutElement>().SetPreferredHeight(50);
             // Moved in front of both children, the extra 50 push the second one down to 400 - 50
             // - 100 = 250.
             extra.transform().SetSiblingIndex(0);
             (void)second;
         },
         250},
        {"second moved by its transform",
         [](GameObject&, VerticalLayoutGroup&, LayoutElement&, GameObject& second) {
             second.transform().SetLocalPosition({0, -5, 0});  // the group puts it back
         },
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, as one of them changes the size.
        Screen::SetSize(300, 400);
        GameObject& canvasObject = Create("canvas");
        canvasObject.AddComponent<Canvas>();
        auto& group = canvasObject.AddComponent<VerticalLayoutGroup>();
        group.SetChildForceExpandHeight(false);
        GameObject* children[2];
        for (GameObject*& child : children) {
            child = &Create("child", &canvasObject.transform());
            RectTransform::Of(*child);
            child->AddComponent<LayoutElement>().SetPreferredHeight(100);
        }
        Frames(2);  // laid out, then settled
        // An assertion that ends the test, because the expected edges below mean nothing unless
        // the second child starts at 400 - 100 = 300.
        ASSERT_NEAR(RectTransform::Of(*children[1]).GetWorldCorners()[1].y, 300, 1e-3f);
        c.change(canvasObject, group, *children[0]->GetComponent<LayoutElement>(), *children[1]);
        if (!group.enabled()) {  // nothing moves while the group is off
            Frames(1);
            EXPECT_NEAR(RectTransform::Of(*children[1]).GetWorldCorners()[1].y, 300, 1e-3f);
            group.SetEnabled(true);
        }
        // Just one frame is allowed for the change to show.
        Frames(1);
        EXPECT_NEAR(RectTransform::Of(*children[1]).GetWorldCorners()[1].y, c.secondTop, 1e-3f);
        DestroyImmediate(canvasObject);
        Screen::Reset();
    }
}

// An overlay canvas under another object is placed on the screen through its parent; once
// settled, frames leave its tree alone (no change is counted), and a moved parent has it
// placed again.
TEST_F(UiControlsTest, AnOverlayCanvasUnderAParentSettlesAndFollowsTheParentsMoves) {
    Screen::SetSize(300, 400);
    GameObject& holder = Create("holder");
    holder.transform().SetLocalPosition({5, 7, 0});
    GameObject& canvasObject = Create("canvas", &holder.transform());
    canvasObject.AddComponent<Canvas>();
    GameObject& child = Create("child", &canvasObject.transform());
    RectTransform::Of(child).SetSizeDelta({50, 20});
    Frames(2);  // laid out, then settled
    // The versions are compared for equality after idle frames, so even a write that put back the
    // same position would fail the test if it were counted as a change.
    const std::uint64_t settled = canvasObject.transform().version();
    const std::uint64_t childSettled = child.transform().version();
    Frames(3);
    EXPECT_EQ(canvasObject.transform().version(), settled);
    EXPECT_EQ(child.transform().version(), childSettled);
    // The middle of the 300 x 400 screen, with no trace of the parent's offset of (5, 7).
    EXPECT_NEAR(canvasObject.transform().position().x, 150, 1e-3f);
    EXPECT_NEAR(canvasObject.transform().position().y, 200, 1e-3f);

    // The canvas moves along with its parent by (-25, -4), and the next frame has to bring it back
    // to the middle.
    holder.transform().SetLocalPosition({-20, 3, 0});
    Frames(1);
    EXPECT_NEAR(canvasObject.transform().position().x, 150, 1e-3f);
    EXPECT_NEAR(canvasObject.transform().position().y, 200, 1e-3f);
    DestroyImmediate(holder);
    Screen::Reset();
}

}  // namespace
