/*
 * Checks text from raw UTF-8 bytes to atlas texels: how it is decoded, broken into lines and
 * placed, and which glyph images it sends to the atlas. Each test has a FontLibrary of its own, so
 * the atlas, the waiting patches and the names already warned about start afresh. LayoutText
 * returns quads and adds a patch for each glyph the atlas lacks, MarkUploaded empties the list of
 * patches, and BeginFrame restarts an atlas that has filled up. The atlas tests depend on that
 * order of calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/gfx/Font.h"

using Engine::FontLibrary;
using Engine::Rect;
using Engine::TextAnchor;

namespace {

class GfxFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The empty name asks for the default face, the one nearly every layout here uses. A skip
        // in SetUp also keeps the test body from running.
        if (!fonts.HasFace(""))
            GTEST_SKIP() << "DejaVuSans.ttf is not in " << FontLibrary::kSystemFontDir
                         << " (fonts-dejavu-core)";
    }
    // The box around a layout's glyphs.
    static Rect Box(const FontLibrary::Layout& layout) {
        // The box starts inside out, so the first quad sets all four sides. A layout without quads
        // would give that inverted box back.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& q : layout.quads) {
            x0 = std::min(x0, q.min.x), y0 = std::min(y0, q.min.y);
            x1 = std::max(x1, q.max.x), y1 = std::max(y1, q.max.y);
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
    FontLibrary fonts;
};

}  // namespace

TEST(GfxUtf8, CodePointsAreDecodedAndBrokenBytesReplaced) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // C3 A9 decodes as (3 << 6) | 0x29 = 0xE9. FF cannot start a sequence, so it alone is replaced
    // and the z after it survives; a sequence cut short gives one replacement for both its bytes.
    for (const Case& c : {Case{"Ab", U"Ab"}, Case{"\xC3\xA9t\xC3\xA9", U"\u00e9t\u00e9"},
                          Case{"\xE2\x9C\x93", U"\u2713"}, Case{"\xF0\x9F\x97\xA1", U"\U0001F5E1"},
                          Case{"a\xFFz", U"a\ufffdz"}, Case{"\xE2\x9C", U"\ufffd"}}) {
        std::u32string decoded;
        // The loop has no step of its own: NextCodepoint moves i on, and must do so on broken
        // bytes too or the loop would never end.
        for (std::size_t i = 0; i < c.text.size();)
            decoded.push_back(Engine::NextCodepoint(c.text, i));
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

TEST_F(GfxFontTest, LinesBreakAtNewlinesAndWrapAtSpacesToTheRectsWidth) {
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    // "Level 1" breaks at its one space when 40 is too narrow. A word without spaces stays whole
    // and may overflow, and a newline at the end opens an empty line that counts.
    for (const Case& c :
         {Case{"Level 1", 400, 1}, Case{"Level 1", 40, 2},
          Case{"AVG: 60.0\nSPK: 58.1\n1080x2340", 400, 3}, Case{"one two three four", 60, 4},
          Case{"unbreakable", 10, 1}, Case{"end\n", 400, 2}}) {
        const auto layout =
            fonts.LayoutText(c.text, "", 20, 1, TextAnchor::UpperLeft, Rect(0, 0, c.width, 400), 1);
        EXPECT_EQ(layout.lineCount, c.lines) << c.text << " in " << c.width;
        // Only "one two three four" gets here. At width 40 a single word may be wider than the
        // rect, so its box proves nothing about wrapping.
        if (c.width >= 60 && c.lines > 1 && std::string(c.text).find('\n') == std::string::npos) {
            EXPECT_LE(Box(layout).width, c.width) << c.text;
        }
    }
}

TEST_F(GfxFontTest, LineSpacingAndSizeScaleTheBlock) {
    const Rect area(0, 0, 500, 500);
    const Rect single = Box(fonts.LayoutText("A\nA", "", 20, 1, TextAnchor::UpperLeft, area, 1));
    const Rect doubled = Box(fonts.LayoutText("A\nA", "", 20, 2, TextAnchor::UpperLeft, area, 1));
    const Rect large = Box(fonts.LayoutText("A\nA", "", 40, 1, TextAnchor::UpperLeft, area, 1));
    // y runs upwards, so yMax is the top edge. The top of the A is expected 20 * 0.22 = 4.4 below
    // the rect's top, at 495.6, give or take 3.
    EXPECT_NEAR(single.yMax(), area.yMax() - 20 * 0.22f, 3) << "the first line hangs from the top";
    // Spacing stretches only the step between the lines, not the letters, so the block grows by
    // less than twice. Doubling the size scales both.
    EXPECT_GT(doubled.height, single.height * 1.5f);
    EXPECT_NEAR(large.height, single.height * 2, 3);
    // The raster size does not change the layout, only its sharpness.
    const Rect sharp = Box(fonts.LayoutText("A\nA", "", 20, 1, TextAnchor::UpperLeft, area, 3));
    EXPECT_NEAR(sharp.height, single.height, 1.5f);
}

TEST_F(GfxFontTest, AnUnknownFontFallsBackToTheDefaultWithOneWarning) {
    // The capture opens before the default layout, so a warning about the empty name would upset
    // the count as well.
    Engine::LogCapture log;
    const auto expected =
        fonts.LayoutText("Hi", "", 20, 1, TextAnchor::MiddleCenter, Rect(0, 0, 100, 50), 1);
    for (const char* name : {"NoSuchFont", "NoSuchFont.ttf", "../../etc/passwd"}) {
        const auto layout =
            fonts.LayoutText("Hi", name, 20, 1, TextAnchor::MiddleCenter, Rect(0, 0, 100, 50), 1);
        EXPECT_EQ(Box(layout), Box(expected)) << name;
    }
    // Three names give two warnings, as NoSuchFont with and without .ttf counts as one.
    EXPECT_EQ(log.Count(Engine::LogType::Warning), 2u);  // once per distinct name
    EXPECT_TRUE(fonts.HasFace("DejaVuSans-Bold"));
}

TEST_F(GfxFontTest, TheAtlasChangesComeAsOnePatchPerNewGlyphAtThePlaceItsQuadsSample) {
    const Rect area(0, 0, 500, 500);
    const auto layout = fonts.LayoutText("AA", "", 20, 1, TextAnchor::UpperLeft, area, 1);
    ASSERT_EQ(layout.quads.size(), 2u);
    ASSERT_EQ(fonts.patches().size(), 1u) << "one glyph, rasterised once";
    const FontLibrary::Patch& a = fonts.patches()[0];
    // Coverage is one byte per texel, row after row. The lambda `at` indexes by this, so a wrong
    // size has to stop the test here.
    ASSERT_EQ(a.coverage.size(), static_cast<std::size_t>(a.width * a.height));
    EXPECT_GT(*std::max_element(a.coverage.begin(), a.coverage.end()), 200);
    // The quads sample the patch inside a ring of 0: linear filtering at their edges reads
    // the ring, never a texel the patch does not set (the atlas is never cleared).
    const auto size = static_cast<float>(fonts.atlasSize());
    for (const auto& q : layout.quads) {
        // uv times the atlas size gives texels. A patch at x 0 and 16 wide is sampled from 1 to
        // 15, which leaves out a ring column on either side.
        EXPECT_FLOAT_EQ(q.uvMin.x * size, static_cast<float>(a.x + 1));
        EXPECT_FLOAT_EQ(q.uvMax.x * size, static_cast<float>(a.x + a.width - 1));
        // v is turned over: patch rows run down while the quad's y runs up, so uvMax.y goes with
        // the patch's top row.
        EXPECT_FLOAT_EQ(q.uvMax.y * size, static_cast<float>(a.y + 1));
        EXPECT_FLOAT_EQ(q.uvMin.y * size, static_cast<float>(a.y + a.height - 1));
    }
    auto at = [&](int x, int y) { return a.coverage[static_cast<std::size_t>(y * a.width + x)]; };
    for (int x = 0; x < a.width; ++x) {
        EXPECT_EQ(at(x, 0), 0) << "top ring, x " << x;
        EXPECT_EQ(at(x, a.height - 1), 0) << "bottom ring, x " << x;
    }
    for (int y = 0; y < a.height; ++y) {
        EXPECT_EQ(at(0, y), 0) << "left ring, y " << y;
        EXPECT_EQ(at(a.width - 1, y), 0) << "right ring, y " << y;
    }

    // Copied out because `a` refers into the list that MarkUploaded empties; it must not be read
    // after that call.
    const int ax = a.x, ay = a.y, aw = a.width, ah = a.height;
    fonts.MarkUploaded();
    EXPECT_FALSE(fonts.atlasDirty());
    fonts.LayoutText("A", "", 20, 1, TextAnchor::UpperLeft, area, 1);
    EXPECT_FALSE(fonts.atlasDirty()) << "a glyph already up is not sent again";
    fonts.LayoutText("AB", "", 20, 1, TextAnchor::UpperLeft, area, 1);
    ASSERT_EQ(fonts.patches().size(), 1u);
    const FontLibrary::Patch& b = fonts.patches()[0];
    // Rings may share a free texel; B's patch never covers A's glyph.
    EXPECT_TRUE(b.x >= ax + aw - 1 || b.y >= ay + ah - 1) << "B lies clear of A";
    fonts.MarkUploaded();

    // Big glyphs until the atlas is full: the next frame starts it afresh.
    Engine::LogCapture log;
    std::string many;
    // Some 350 code points, written as UTF-8 by hand. Those from 0x80 on take two bytes: 0xE9
    // becomes 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
    for (char32_t c = 0x21; c < 0x17f; ++c) {
        if (c < 0x80) {
            many += static_cast<char>(c);
        } else {
            many += static_cast<char>(0xc0 | (c >> 6));
            many += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    fonts.LayoutText(many, "", 256, 1, TextAnchor::UpperLeft, Rect(0, 0, 1e6f, 1e6f), 1);
    ASSERT_TRUE(log.Contains("text atlas full"));
    // The atlas is emptied here and not in the middle of a layout. Patches still waiting are
    // dropped, since their places are about to be given to other glyphs.
    fonts.BeginFrame();
    EXPECT_TRUE(fonts.patches().empty()) << "nothing drawn before the emptying is sent";
    fonts.LayoutText("A", "", 20, 1, TextAnchor::UpperLeft, area, 1);
    ASSERT_EQ(fonts.patches().size(), 1u) << "glyphs known before the emptying are made again";
    EXPECT_EQ(fonts.patches()[0].x, 0);
    EXPECT_EQ(fonts.patches()[0].y, 0);
}

TEST_F(GfxFontTest, AnAtlasWithNoRoomLeftGrowsAndSendsEveryGlyphAgainWhereItWas) {
    ASSERT_EQ(fonts.atlasSize(), FontLibrary::kFirstAtlasSize);
    const Rect area(0, 0, 1e6f, 1e6f);
    // Finds the patch whose first texel inside the ring is (x, y). The floats are compared
    // exactly, which works while uv times the atlas size comes back whole, as it does for a power
    // of two. The result points into the list passed in.
    auto find = [](const std::vector<FontLibrary::Patch>& patches, float x, float y) {
        for (const FontLibrary::Patch& p : patches)
            if (static_cast<float>(p.x + 1) == x && static_cast<float>(p.y + 1) == y) return &p;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // needs.
        return static_cast<const FontLibrary::Patch*>(nullptr);
    };
    const auto first = fonts.LayoutText("ABCDEFGH", "", 256, 1, TextAnchor::UpperLeft, area, 1);
    ASSERT_EQ(fonts.atlasSize(), FontLibrary::kFirstAtlasSize) << "eight big glyphs still fit";
    // A copy, because the next call empties the library's own list.
    const std::vector<FontLibrary::Patch> before = fonts.patches();
    fonts.MarkUploaded();

    // One text that fills the first size part-way through: all its quads, those laid out
    // before the growth too, are in the grown atlas's coordinates.
    const auto all = fonts.LayoutText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", "",
                                      256, 1, TextAnchor::UpperLeft, area, 1);
    ASSERT_EQ(fonts.atlasSize(), 2 * FontLibrary::kFirstAtlasSize);
    ASSERT_EQ(all.quads.size(), 52u);
    // Eight glyphs were already marked as uploaded, so 52 means those 8 sent again and 44 new
    // ones.
    ASSERT_EQ(fonts.patches().size(), 52u) << "every glyph, the ones sent before too";
    const auto size = static_cast<float>(fonts.atlasSize());
    bool pastTheFirstSize = false;
    for (std::size_t i = 0; i < all.quads.size(); ++i) {
        const FontLibrary::Quad& q = all.quads[i];
        const FontLibrary::Patch* p = find(fonts.patches(), q.uvMin.x * size, q.uvMax.y * size);
        ASSERT_NE(p, nullptr) << "glyph " << i << " samples a patch sent";
        EXPECT_FLOAT_EQ(q.uvMax.x * size, static_cast<float>(p->x + p->width - 1)) << i;
        EXPECT_FLOAT_EQ(q.uvMin.y * size, static_cast<float>(p->y + p->height - 1)) << i;
        pastTheFirstSize |= p->x + p->width > FontLibrary::kFirstAtlasSize ||
                            p->y + p->height > FontLibrary::kFirstAtlasSize;
        if (i >= first.quads.size()) continue;
        // A glyph of before keeps its place, and comes again as it was.
        const float oldSize = FontLibrary::kFirstAtlasSize;
        // The old quads' uv are fractions of the first size. A texel that stays put has half its
        // old uv once the size doubles, so each set is scaled by its own atlas size. Both texts
        // begin with the same letters, so index i is the same glyph in both.
        const FontLibrary::Patch* old =
            find(before, first.quads[i].uvMin.x * oldSize, first.quads[i].uvMax.y * oldSize);
        ASSERT_NE(old, nullptr) << i;
        EXPECT_EQ(old->x, p->x) << i;
        EXPECT_EQ(old->y, p->y) << i;
        EXPECT_EQ(old->coverage, p->coverage) << i;
    }
    EXPECT_TRUE(pastTheFirstSize) << "the glyphs after the growth use its room";
}
