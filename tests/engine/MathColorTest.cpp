/*
 * Checks colour arithmetic in floats and in bytes, and the conversions between the two. Float
 * colours may leave the 0 to 1 range, while byte colours clamp to 0 to 255 and round to the
 * nearest step.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/math/Color.h"

using namespace Engine;

TEST(Color32, EveryByteSurvivesARoundTripThroughColor) {
    // An int counter, because a std::uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int value = 0; value <= 255; ++value) {
        const auto b = static_cast<std::uint8_t>(value);
        const Color32 original{b, static_cast<std::uint8_t>(255 - value), b, 255};
        ASSERT_EQ(Color32(Color(original)), original) << value;
    }
}

TEST(Color32, ConversionFromColorClampsAndRounds) {
    // 0.5 * 255 is 127.5, which rounds up to 128; -0.2 clamps to 0 and 2 clamps to 255.
    EXPECT_EQ(Color32(Color(1, 0.5f, -0.2f, 2)), Color32(255, 128, 0, 255));
    EXPECT_EQ(Color32(Color(0.1f, 0.9f, 0.0f, 0.0f)), Color32(26, 230, 0, 0));
}

TEST(Color, LerpClampsAndColour32LerpRounds) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3), Color::white);
    // Alpha stays 1 because both ends have alpha 1, while the other channels extrapolate to 2.
    EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::white, 2), Color(2, 2, 2, 1));
    EXPECT_EQ(Color::Lerp(Color::clear, Color::red, 0.5f), Color(0.5f, 0, 0, 0.5f));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), Color32(128, 50, 5, 128));
    // 255 * 2 is 510, which would wrap to 254 in a byte.
    EXPECT_EQ(Color32::LerpUnclamped({0, 0, 0, 0}, {255, 255, 255, 255}, 2),
              Color32(255, 255, 255, 255));  // saturates instead of wrapping
}

TEST(Color, ArithmeticTintsComponentWise) {
    EXPECT_EQ(Color(1, 0.5f, 0.2f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.2f, 0.5f));
    // A scalar factor scales alpha too.
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(Color::white.grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color(0.2f, 0.7f, 0.4f).maxColorComponent(), 0.7f);
    EXPECT_EQ(fmt::format("{}", Color::red), "RGBA(1.000, 0.000, 0.000, 1.000)");
    EXPECT_EQ(fmt::format("{}", Color32(1, 2, 3, 4)), "RGBA(1, 2, 3, 4)");
}
