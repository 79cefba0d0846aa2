#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

#include "game/CellQueue.h"

namespace {

using Entry = std::pair<float, int>;
// The order the queue must keep: a plain heap of (cost, cell) pairs, cheapest first.
using Reference = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

// One step of a script: a push of (cost, cell), or a pop when `cell` is Pop.
constexpr int Pop = std::numeric_limits<int>::min();
struct Step {
    float cost;
    int cell;
};

// Plays the script on both queues: every pop gives the same entry, and both run empty
// together.
void ExpectSamePops(const std::vector<Step>& script) {
    Game::CellQueue queue;
    Reference reference;
    int popped = 0;
    auto popBoth = [&] {
        ASSERT_FALSE(queue.empty());
        const Entry want = reference.top();
        reference.pop();
        const Entry got = queue.pop();
        ASSERT_EQ(got.second, want.second) << "pop " << popped;
        // Bit for bit, save that -0 comes back as 0 (they compare equal).
        ASSERT_EQ(got.first, want.first) << "pop " << popped;
        ASSERT_EQ(std::signbit(got.first), std::signbit(want.first) && want.first != 0)
            << "pop " << popped;
        ++popped;
    };
    for (const Step& s : script) {
        if (s.cell == Pop) {
            popBoth();
            if (::testing::Test::HasFatalFailure()) return;
        } else {
            queue.push(s.cost, s.cell);
            reference.push({s.cost, s.cell});
        }
        ASSERT_EQ(queue.size(), reference.size());
    }
    while (!reference.empty() && !::testing::Test::HasFatalFailure()) popBoth();
    EXPECT_TRUE(queue.empty());
}

// Ties of every kind: equal costs of other cells (lowest cell first, pushed in any order),
// one cell at several costs, the very same entry twice, zero and minus zero, neighbouring
// floats, tiny and huge costs, infinity, negatives and cells of either sign; pops between
// pushes, so entries pushed late overtake ones waiting.
TEST(CellQueue, PopsInCostThenCellOrderAsAPlainHeapOfPairs) {
    const float a = 1.25f, next = std::nextafter(1.25f, 2.0f), prev = std::nextafter(1.25f, 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    ExpectSamePops({{a, 7}, {a, 3}, {a, 9}, {a, 3}, {next, 1}, {prev, 100}, {a, 0}});
    ExpectSamePops({{0.0f, 5}, {-0.0f, 4}, {0.0f, 6}, {tiny, 0}, {-tiny, 9}, {inf, 1}, {1e30f, 2}});
    ExpectSamePops({{-1.0f, 3}, {-2.5f, 3}, {-1.0f, -3}, {2.0f, -8}, {-inf, 0}, {0.5f, 12}});
    ExpectSamePops({{3.0f, 1},
                    {2.0f, 2},
                    {0, Pop},
                    {1.0f, 3},
                    {2.0f, 1},
                    {0, Pop},
                    {0, Pop},
                    {0.5f, 9},
                    {3.0f, 0},
                    {0, Pop},
                    {2.0f, 2},
                    {2.0f, 2}});
    ExpectSamePops({{1.0f, std::numeric_limits<int>::max()}, {1.0f, -2147483647}, {1.0f, 0}});
    ExpectSamePops({{4.0f, 1}, {0, Pop}, {4.0f, 1}, {0, Pop}});  // emptied and used again
}

// A search's worth: thousands of entries over a few cost values and cells, so most of them
// tie with others, pushed and popped in a random mix, as a frontier sees them.
TEST(CellQueue, AMixOfManyTiedEntriesPopsAsThePlainHeap) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> cost(0, 40), cell(0, 300), action(0, 2);
    for (int round = 0; round < 4; ++round) {
        std::vector<Step> script;
        for (int n = 0; n < 5000; ++n) {
            if (action(random) == 0)
                script.push_back({0, Pop});
            else
                script.push_back({static_cast<float>(cost(random)) * 0.25f, cell(random)});
        }
        // Pops beyond what is queued are left out; the rest run as scripted.
        std::vector<Step> playable;
        int queued = 0;
        for (const Step& s : script) {
            if (s.cell == Pop && queued == 0) continue;
            queued += s.cell == Pop ? -1 : 1;
            playable.push_back(s);
        }
        ExpectSamePops(playable);
    }
}

}  // namespace
