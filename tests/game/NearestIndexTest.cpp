#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "game/NearestIndex.h"

namespace {

// Halves, values a hair either side of them, negatives, where floats stop having a
// fraction, and a sweep of ordinary coordinates: always what std::lround gives.
TEST(NearestIndex, RoundsAsTheLibraryDoes) {
    const float cases[] = {0.0f,
                           -0.0f,
                           0.5f,
                           -0.5f,
                           1.5f,
                           -1.5f,
                           2.5f,
                           -2.5f,
                           std::nextafter(0.5f, 0.0f),
                           std::nextafter(0.5f, 1.0f),
                           std::nextafter(-0.5f, 0.0f),
                           std::nextafter(-0.5f, -1.0f),
                           std::nextafter(2.5f, 0.0f),
                           std::nextafter(-2.5f, 0.0f),
                           1e-30f,
                           -1e-30f,
                           8388607.5f,
                           -8388607.5f,
                           8388608.0f,
                           16777215.0f,
                           -16777217.0f,
                           1e9f,
                           -1e9f};
    for (const float v : cases) EXPECT_EQ(Game::NearestIndex(v), std::lround(v)) << v;
    for (int k = -8000; k <= 8000; ++k) {
        const float v = static_cast<float>(k) * 0.25f;  // every quarter: halves among them
        ASSERT_EQ(Game::NearestIndex(v), std::lround(v)) << v;
    }
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-2000, 2000);
    for (int n = 0; n < 20000; ++n) {
        const float v = coordinate(random);
        ASSERT_EQ(Game::NearestIndex(v), std::lround(v)) << v;
    }
}

// What no grid holds comes back as -1, which every grid's look-up takes as off the grid.
TEST(NearestIndex, WhatIsNoCoordinateIsOffTheGrid) {
    for (const float v : {std::nanf(""), INFINITY, -INFINITY, 3e9f, -3e9f, 1073741824.0f})
        EXPECT_EQ(Game::NearestIndex(v), -1) << v;
    EXPECT_EQ(Game::NearestIndex(1073741760.0f), 1073741760);  // the largest float below 2^30
}

}  // namespace
