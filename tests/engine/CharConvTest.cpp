// The C library's reader, used where the C++ library cannot read floating point, must
// read exactly what std::from_chars reads: the same value, the same end, the same error.
#include "engine/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Reads the same text with both readers and compares all three results. End pointers are compared
// as offsets, so a failure prints the number of characters read.
template <typename T>
void ExpectSameAsStandard(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    T expected = T(-7), got = T(-7);  // untouched on an error
    const auto want = std::from_chars(first, last, expected);
    const auto have = Engine::FromCharsByCLibrary(first, last, got);
    EXPECT_EQ(have.ec, want.ec) << '"' << text << '"';
    EXPECT_EQ(have.ptr - first, want.ptr - first) << '"' << text << '"';
    // NaN never equals itself, so a plain comparison would fail even when both readers agree.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
    else
        EXPECT_EQ(got, expected) << '"' << text << '"';
}

// Many entries are places where strtod-style reading and from_chars differ: leading blanks, a plus
// sign and the 0x prefix. Others stop part way, as "12abc" does after two characters and "1e"
// after one. The rest cover values out of range, the largest float, more digits than a double
// holds and a decimal comma.
const char* const kTexts[] = {"0",
                              "1.5",
                              "-2.25",
                              "3e2",
                              "1E-3",
                              ".5",
                              "5.",
                              "12abc",
                              "1e",
                              "1e+",
                              "-",
                              "",
                              " 1",
                              "+1",
                              "\t2",
                              "0x1p3",
                              "0X10",
                              "inf",
                              "-INF",
                              "nan",
                              "1e999",
                              "-1e999",
                              "1e-999",
                              "0.1",
                              "3.14159265358979323846",
                              "340282346638528859811704183484516925440",
                              "1,5"};

TEST(CharConvTest, TheCLibraryReaderReadsFloatsAsFromCharsDoes) {
    for (const char* text : kTexts) ExpectSameAsStandard<float>(text);
}

// The same texts are read again because the limits differ: the largest float is far from the edge
// of a double.
TEST(CharConvTest, TheCLibraryReaderReadsDoublesAsFromCharsDoes) {
    for (const char* text : kTexts) ExpectSameAsStandard<double>(text);
}

}  // namespace
