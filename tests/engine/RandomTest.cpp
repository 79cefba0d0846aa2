/*
 * Checks that the random generator repeats its sequence for a given seed, keeps draws inside their
 * ranges, and can be placed again from its seed and draw count. The generator's state is shared by
 * all callers, so each test seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

using Engine::Random;

namespace {

// Reseeds on each call, so the result depends only on the arguments and not on earlier draws.
std::vector<float> Draws(std::uint64_t seed, int n) {
    Random::InitState(seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(-20.0f, 20.0f));
    return out;
}

TEST(Random, ASeedRepeatsItsDrawsAndAnotherSeedDoesNot) {
    EXPECT_EQ(Draws(42, 50), Draws(42, 50));
    EXPECT_NE(Draws(42, 50), Draws(43, 50));
    // The sequence does not depend on the standard library's distributions.
    Random::InitState(1);
    const std::uint32_t first = Random::NextUInt();
    Random::InitState(1);
    EXPECT_EQ(Random::NextUInt(), first);
}

TEST(Random, DrawsStayInTheirRangesAndReachEveryValue) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        const float r = Random::Range(5.0f, -5.0f);  // either order of the ends
        ASSERT_GE(r, -5.0f);
        ASSERT_LE(r, 5.0f);
        // The integer form leaves out its upper end: -2 to 3 can come up, which is the six values
        // counted after the loop.
        const int k = Random::Range(-2, 4);
        ASSERT_GE(k, -2);
        ASSERT_LT(k, 4);
        seen.insert(k);
    }
    EXPECT_EQ(seen.size(), 6u);
    struct Case {
        // With no integers to pick from, the minimum comes back: (5, 1) gives 5, as the ends are
        // not swapped here.
        int min, max, expected;
    } empty[] = {{3, 3, 3}, {5, 1, 5}};
    for (const Case& c : empty) EXPECT_EQ(Random::Range(c.min, c.max), c.expected);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace

namespace {

TEST(Random, TheSeedAndTheDrawCountSayWhereTheSequenceStands) {
    Random::InitState(9);
    EXPECT_EQ(Random::Seed(), 9u);
    EXPECT_EQ(Random::Draws(), 0u);
    Random::value();
    Random::Range(0.f, 1.f);
    Random::NextUInt();
    EXPECT_EQ(Random::Draws(), 3u);
    // Two sources at the same place draw alike from there on.
    const float next = Random::value();
    Random::InitState(9);
    // Three integer draws replace the earlier mix of calls; the match holds only if each kind
    // advances the sequence equally.
    for (int i = 0; i < 3; ++i) Random::NextUInt();
    EXPECT_EQ(Random::value(), next);
    Random::InitState(1);
}

}  // namespace
