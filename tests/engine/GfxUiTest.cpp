/*
 * Draws small canvases through the real renderer and checks the pixels that come back, along with
 * pointer hits and the state of controls. A test builds its graphics with MakeCanvas and mostly
 * Make, calls Draw to step the world and render it, then measures the picture with Ink or
 * ScreenPixel. Those two turn the image's top-first rows into screen coordinates that start at the
 * bottom left, so layout and measurement share one system. No test makes a camera, as the canvases
 * are drawn as overlays.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GfxTestSupport.h"
#include "engine/gfx/Font.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using Engine::Color;
using Engine::Color32;
using Engine::Rect;
using Engine::Vector2;
using Testing::Near;
using Testing::Show;

namespace {

class GfxUiTest : public Testing::GfxFixture {
protected:
    Engine::Canvas& MakeCanvas() {
        auto& go = Create("canvas");
        auto& canvas = go.AddComponent<Engine::Canvas>();
        go.AddComponent<Engine::GraphicRaycaster>();
        return canvas;
    }
    // A rectangle given in screen pixels (the overlay's units), under `parent`.
    template <typename T = Engine::Image>
    T& Make(Engine::Component& parent, Rect pixels, const char* name = "graphic") {
        auto& go = Create(name, &parent.transform());
        auto& rect = go.AddComponent<Engine::RectTransform>();
        // Under a canvas the anchor is the bottom-left corner, so the rectangle is in screen
        // pixels. Under any other parent it is the parent's centre, and the rectangle is an offset
        // from there: {0, 0, 20, 20} starts at the parent's centre and extends up and right.
        const bool onCanvas = parent.GetComponent<Engine::Canvas>() != nullptr;
        rect.SetAnchorMin(onCanvas ? Vector2::zero : Vector2{0.5f, 0.5f});
        // With both anchors at one point, the size delta is the size itself and does not depend on
        // the parent's.
        rect.SetAnchorMax(rect.anchorMin());
        rect.SetAnchoredPosition(pixels.center());
        rect.SetSizeDelta(pixels.size());
        return go.AddComponent<T>();
    }

    // The box around the pixels brighter than the background, in screen pixels
    // (origin bottom-left); empty when there are none.
    static Rect Ink(const Engine::PixelImage& image) {
        // The bounds start inside out, so the first bright pixel sets all four, and x1 stays at -1
        // when there is none. Only red is tested, so ink in a colour with little red would go
        // unseen.
        int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.Pixel(x, y).r > 60) {
                    const int sy = image.height - 1 - y;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, sy),
                    y1 = std::max(y1, sy);
                }
        if (x1 < 0) return Rect::zero;
        // The far edges are exclusive: bright columns 85 to 114 give an xMax of 115 and a width of
        // 30.
        return Rect::MinMaxRect(static_cast<float>(x0), static_cast<float>(y0),
                                static_cast<float>(x1 + 1), static_cast<float>(y1 + 1));
    }
    static Color32 ScreenPixel(const Engine::PixelImage& image, float x, float y) {
        // Screen y = 100 in a picture 200 high is row 99. Coordinates are cut to whole pixels and
        // not checked against the picture's bounds.
        return image.Pixel(static_cast<int>(x), image.height - 1 - static_cast<int>(y));
    }
};

}  // namespace

TEST_F(GfxUiTest, TextIsDrawnInsideItsRectWhereItsAlignmentPutsIt) {
    const Rect box{10, 60, 100, 80};  // screen pixels
    struct Case {
        Engine::TextAnchor alignment;
        float x;  // expected ink centre, as a fraction of the box
        float y;
    };
    auto& canvas = MakeCanvas();
    auto& label = Make<Engine::Text>(canvas, box);
    label.SetText("Ab");
    label.SetFontSize(18);
    // One label is realigned between draws, so a layout kept from the case before would fail.
    // UpperLeft expects the ink centre near (25, 128), within 15 across and 12 up or down.
    for (const Case& c : {Case{Engine::TextAnchor::UpperLeft, 0.15f, 0.85f},
                          Case{Engine::TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          Case{Engine::TextAnchor::LowerRight, 0.85f, 0.15f}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        label.SetAlignment(c.alignment);
        const Rect ink = Ink(Draw());
        // An empty picture gives a zero rectangle, so stop here before the position checks report
        // misleading numbers.
        ASSERT_GT(ink.width, 8) << "no text drawn";
        EXPECT_GE(ink.xMin(), box.xMin());
        EXPECT_LE(ink.xMax(), box.xMax());
        EXPECT_GE(ink.yMin(), box.yMin());
        EXPECT_LE(ink.yMax(), box.yMax());
        EXPECT_NEAR(ink.center().x, box.x + c.x * box.width, box.width * 0.15f);
        EXPECT_NEAR(ink.center().y, box.y + c.y * box.height, box.height * 0.15f);
        // About as tall as the font size: the glyphs are rasterised at the label's size.
        EXPECT_NEAR(ink.height, 14, 4);
    }
}

TEST_F(GfxUiTest, TextDrawnWhileTheAtlasGrowsIsDrawnAsInTheFramesAfter) {
    auto& canvas = MakeCanvas();
    auto& small = Make<Engine::Text>(canvas, {10, 60, 100, 80}, "small");
    small.SetText("Ab");
    small.SetFontSize(18);
    // Laid out after the small one, off the screen: big glyphs that fill the first atlas.
    auto& big = Make<Engine::Text>(canvas, {5000, 100, 100000, 400}, "big");
    big.SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    big.SetFontSize(256);
    const int firstSize = Engine::FontLibrary::kFirstAtlasSize;

    // No Draw may come before this one, because the growth has to happen in the frame that is
    // captured.
    const Engine::PixelImage growing = Draw();
    ASSERT_EQ(renderer().fontAtlasSize(), 2 * firstSize) << "the atlas grew in that frame";
    const Engine::PixelImage after = Draw();
    // Two blank pictures would compare equal, so the small label must be seen before the
    // comparison means anything.
    ASSERT_GT(Ink(after).width, 8) << "no text drawn";
    EXPECT_TRUE(growing.rgba == after.rgba)
        << "the text laid out before the growth samples the grown atlas where its glyphs are";
}

TEST_F(GfxUiTest, CanvasGroupAlphaScalesWhatIsDrawnAndZeroDrawsNothing) {
    auto& canvas = MakeCanvas();
    auto& panel = Make(canvas, {20, 20, 80, 160}, "panel");
    // The panel only carries the group, whose alpha must reach the children below it. Being clear,
    // it adds nothing to the sampled pixels.
    panel.SetColor(Color::clear);
    auto& group = panel.gameObject().AddComponent<Engine::CanvasGroup>();
    auto& image = Make(panel, {0, 0, 40, 40}, "image");
    image.SetColor(Color::white);
    auto& label = Make<Engine::Text>(panel, {0, -50, 80, 30}, "label");
    label.SetText("Go");
    label.SetFontSize(20);

    struct Case {
        float alpha;
        int centre;  // expected red channel at the image's centre
    };
    for (const Case c : {Case{1, 255}, Case{0.5f, 128}, Case{0, 0}}) {
        SCOPED_TRACE(c.alpha);
        group.SetAlpha(c.alpha);
        const Engine::PixelImage drawn = Draw();
        // White at alpha 0.5 over black is about 128. The panel's centre is (60, 100), where the
        // image's rectangle begins, and the label lies wholly below it.
        EXPECT_NEAR(ScreenPixel(drawn, 60, 100).r, c.centre, 4);
        if (c.alpha == 0) {
            EXPECT_EQ(Ink(drawn), Rect::zero) << "something was drawn at alpha 0";
            // Ink misses anything with a red of 60 or less, so the renderer's count also has to
            // show that no canvas was drawn.
            EXPECT_EQ(renderer().stats().canvases, 0);
        }
    }
}

TEST_F(GfxUiTest, AnchorsPlaceImagesAndTheEventSystemHitsWhatIsDrawn) {
    auto& canvas = MakeCanvas();
    auto& corner = Create("corner", &canvas.transform());
    auto& rect = corner.AddComponent<Engine::RectTransform>();
    // Anchor and pivot are both the top-right corner, so the offset puts the image's own corner at
    // (115, 195) and it covers 85 to 115 by 175 to 195.
    rect.SetAnchorMin({1, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({1, 1});
    rect.SetAnchoredPosition({-5, -5});
    rect.SetSizeDelta({30, 20});
    corner.AddComponent<Engine::Image>();

    const Rect ink = Ink(Draw());
    EXPECT_EQ(ink, Rect(kWidth - 35, kHeight - 25, 30, 20));

    std::vector<Engine::RaycastResult> hits;
    Engine::PointerEventData pointer;
    auto& events = world().System<Engine::EventSystem>();
    for (const Vector2 p :
         {Vector2{ink.x + 1, ink.y + 1}, ink.center(), Vector2{ink.xMax() - 1, ink.yMax() - 1}}) {
        pointer.position = p;
        events.RaycastAll(pointer, hits);
        // The list is reused between calls, so a count of one also shows that earlier hits are not
        // kept.
        ASSERT_EQ(hits.size(), 1u) << p;
        EXPECT_EQ(hits[0].gameObject, &corner);
    }
    // Three pixels left of the drawn edge, at x = 82, nothing may be hit.
    pointer.position = {ink.x - 3, ink.center().y};
    events.RaycastAll(pointer, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(GfxUiTest, ControlsAreDrawnInTheirState) {
    auto& canvas = MakeCanvas();
    // A button that darkens while pressed.
    auto& face = Make(canvas, {10, 150, 40, 40}, "button");
    face.gameObject().AddComponent<Engine::Button>();
    // A toggle whose check mark shows only while it is on.
    auto& box = Make(canvas, {70, 150, 40, 40}, "toggle");
    box.SetColor(Color::black);
    auto& check = Make(box, {0, 0, 20, 20}, "check");
    auto& toggle = box.gameObject().AddComponent<Engine::Toggle>();
    toggle.SetGraphic(&check);
    // A slider whose fill covers its value's share of the bar.
    auto& bar = Make(canvas, {10, 40, 100, 20}, "slider");
    bar.SetColor(Color::black);
    auto& fill = Make(bar, {0, 0, 0, 0}, "fill");
    auto& fillRect = fill.rectTransform();
    // Anchors on the parent's opposite corners with no size delta stretch the fill over the bar,
    // leaving the slider to set its extent by value.
    fillRect.SetAnchorMin({0, 0});
    fillRect.SetAnchorMax({1, 1});
    fillRect.SetSizeDelta({0, 0});
    auto& slider = bar.gameObject().AddComponent<Engine::Slider>();
    slider.SetFillRect(&fillRect);
    slider.SetValue(0.25f);

    Engine::PixelImage image = Draw();
    EXPECT_GT(ScreenPixel(image, 30, 170).r, 240);
    EXPECT_GT(ScreenPixel(image, 90, 170).r, 240) << "check mark of a toggle that is on";
    // The bar runs from x = 10 to 110, so a value of 0.25 ends the fill at 35: x = 20 is lit and x
    // = 50 is still black.
    EXPECT_GT(ScreenPixel(image, 20, 50).r, 240);
    EXPECT_LT(ScreenPixel(image, 50, 50).r, 20) << "fill past the slider's value";

    Engine::Input::InjectPress({30, 170});
    toggle.SetIsOn(false);
    slider.SetValue(0.75f);
    // The press gets a frame of its own before Draw steps the world again.
    Frames(1);
    image = Draw();
    const Color32 pressed = ScreenPixel(image, 30, 170);
    // The white face is tinted by the pressed colour: 0.7843 × 255 is about 200 in each channel.
    EXPECT_TRUE(Near(pressed, Color32(Color(0.7843f, 0.7843f, 0.7843f)), 4)) << Show(pressed);
    EXPECT_LT(ScreenPixel(image, 90, 170).r, 20) << "check mark of a toggle that is off";
    // At 0.75 the fill now ends at x = 85, just past the sampled pixel.
    EXPECT_GT(ScreenPixel(image, 80, 50).r, 240);
}
