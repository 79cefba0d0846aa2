/*
 * Checks that UTF-8 text is measured and cut in UTF-16 units, and that malformed bytes are
 * replaced by U+FFFD. The cutting cases cover repair as well, since a cut also returns repaired
 * text, and both tests build their input from the same sample characters.
 */
#include "analytics/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Vortil::Utf8Text::CutToUtf16Units;
using Vortil::Utf8Text::Sanitize;
using Vortil::Utf8Text::Utf16Length;

const std::string Emoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
const std::string Accent = "\xC3\xA9";         // U+00E9, one unit
const std::string Kana = "\xE3\x81\x82";       // U+3042, one unit
const std::string Bad = "\xEF\xBF\xBD";        // U+FFFD

struct CutCase {
    const char* name;
    std::string text;
    std::size_t maxUnits;
    std::string expected;
    // Tells whether text was dropped for length; a repair alone leaves it false.
    bool cut;
};

TEST(Utf8Text, CutsAtUnitCountsWithoutSplittingACharacter) {
    // Limits count units, not bytes. In the split case "abcd" uses 4 of 5 units and the emoji
    // needs 2, so it is dropped whole and the result has only 4 units.
    const CutCase cases[] = {
        {"short text stays whole", "abc", 5, "abc", false},
        {"exact fit stays whole", "abcde", 5, "abcde", false},
        {"ascii is cut to the count", "abcdef", 5, "abcde", true},
        {"two- and three-byte characters count one unit", Accent + Kana + "xyz", 3,
         Accent + Kana + "x", true},
        {"a pair that fits is kept", "abc" + Emoji, 5, "abc" + Emoji, false},
        {"a pair that would be split is dropped", "abcd" + Emoji, 5, "abcd", true},
        {"nothing fits in zero units", "a", 0, "", true},
        {"a malformed byte becomes one replacement",
         "a\xFF"
         "b",
         5, "a" + Bad + "b", false},
        {"a truncated sequence becomes one replacement", "a\xE3\x81", 5, "a" + Bad, false},
        {"an encoded surrogate is malformed", "\xED\xA0\x80", 5, Bad + Bad + Bad, false},
    };
    for (const CutCase& c : cases) {
        bool cut = false;
        EXPECT_EQ(CutToUtf16Units(c.text, c.maxUnits, &cut), c.expected) << c.name;
        EXPECT_EQ(cut, c.cut) << c.name;
    }
}

TEST(Utf8Text, MeasuresUtf16UnitsAndRepairsMalformedText) {
    // 3 letters + 1 + 1 + 2 for the pair = 7 units, from 12 bytes.
    EXPECT_EQ(Utf16Length("abc" + Accent + Kana + Emoji), 7u);
    EXPECT_EQ(Utf16Length("\xC0\xAF"), 2u);  // overlong form: two bad bytes
    EXPECT_EQ(Sanitize("ok" + Emoji), "ok" + Emoji);
    EXPECT_EQ(Sanitize("x\xC0\xAFy"), "x" + Bad + Bad + "y");
    EXPECT_EQ(Sanitize("\xF4\x90\x80\x80"), Bad + Bad + Bad + Bad);  // above U+10FFFF
}

}  // namespace
