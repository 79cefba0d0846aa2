/*
 * Checks a heap of fixed capacity that pops its smallest element first, its largest for a nonzero
 * type, or the one a comparer ranks first. Tests push a known mix and then drain the queue to
 * compare the order. Enumerating affects the contents: a walk run to its end keeps the elements,
 * while an abandoned one keeps just those it yielded. The order among equal elements is pinned
 * too, since it reveals the heap's moves.
 */
#include "mathlib/PriorityQueue.h"

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace Vortil {
namespace {

// Drains the queue it is given, so a test calls it when it no longer needs the contents.
template <typename T>
std::vector<T> PopAll(PriorityQueue<T>& queue) {
    std::vector<T> out;
    while (queue.Count() > 0) out.push_back(queue.Pop());
    return out;
}

// The capacity equals the number of values, so the queue comes back full and one more Push throws;
// the overflow test relies on this.
PriorityQueue<int> Filled(int type, const std::vector<int>& values) {
    PriorityQueue<int> queue(static_cast<int>(values.size()), type);
    for (int v : values) queue.Push(v);
    return queue;
}

TEST(PriorityQueueTest, PopsInTheOrderOfItsTypeOrComparer) {
    // Last digit first, ties broken by the value: a comparer the natural order does not give.
    PriorityQueue<int>::Comparer byLastDigit = [](const int& x, const int& y) {
        // A negative result means that x comes out before y.
        if (x % 10 != y % 10) return x % 10 - y % 10;
        return x - y;
    };
    struct Case {
        const char* name;
        PriorityQueue<int> queue;
        std::vector<int> expected;
    };
    Case cases[] = {
        {"ascending", PriorityQueue<int>(5, 0), {1, 2, 3, 4, 5}},
        {"descending", PriorityQueue<int>(5, 1), {5, 4, 3, 2, 1}},
        {"any nonzero type is descending", PriorityQueue<int>(5, -7), {5, 4, 3, 2, 1}},
        {"comparer", PriorityQueue<int>(5, byLastDigit), {1, 2, 3, 4, 5}},
    };
    for (Case& c : cases) {
        for (int v : {5, 1, 4, 2, 3}) c.queue.Push(v);
        EXPECT_EQ(c.queue.Count(), 5) << c.name;
        EXPECT_EQ(c.queue.Peek(), c.expected.front()) << c.name;
        EXPECT_EQ(PopAll(c.queue), c.expected) << c.name;
    }

    PriorityQueue<int> digits(4, byLastDigit);
    for (int v : {21, 19, 30, 11}) digits.Push(v);
    // The last digits are 0, 1, 1 and 9: 30 leads although it is the largest value, and 11
    // precedes 21 through the tie-break.
    EXPECT_EQ(PopAll(digits), (std::vector<int>{30, 11, 21, 19}));
}

TEST(PriorityQueueTest, PopsAnyMixOfPushesAndPopsInSortedOrder) {
    // Strings, so that an element lost or duplicated by a move in the heap would show.
    std::mt19937 random(7);
    // With just 51 distinct values for up to 300 queued strings, duplicates are common and the
    // heap has to keep every copy.
    std::uniform_int_distribution<int> value(0, 50);
    PriorityQueue<std::string> queue(300);
    std::multiset<std::string> reference;
    for (int step = 0; step < 2000; ++step) {
        // An empty queue forces a push and a full one forces a pop, so neither limit throws.
        // Otherwise about two steps in three push, which lets the queue grow.
        const bool push = queue.Count() < 300 && (queue.Count() == 0 || random() % 3 != 0);
        if (push) {
            // Long enough to live on the heap, so that moves really move.
            const std::string s = fmt::format("queued-element-number-{:03}", value(random));
            queue.Push(s);
            reference.insert(s);
        } else {
            // The reference set is sorted, so its first string is what an ascending queue must
            // pop. Erasing by iterator removes one copy; erasing by value would remove all its
            // duplicates.
            ASSERT_EQ(queue.Pop(), *reference.begin());
            reference.erase(reference.begin());
        }
        ASSERT_EQ(queue.Count(), static_cast<int>(reference.size()));
    }
    std::vector<std::string> rest = PopAll(queue);
    // Passing both end iterators makes a difference in length fail as well.
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), reference.begin(), reference.end()));
}

// Ordered by key alone, told apart by id: which of several equal keys comes out first
// shows where the heap put each element.
struct Keyed {
    int key, id;
    bool operator<(const Keyed& other) const { return key < other.key; }
    // Equality compares id too, so two elements can tie in the ordering and still be unequal.
    bool operator==(const Keyed& other) const = default;
};

TEST(PriorityQueueTest, EqualElementsComeOutInTheOrderTheHeapsStepsGive) {
    // Orders recorded from the heap's steps as they were first written: a faster heap
    // must place every element where they did, ties included.
    struct Case {
        const char* name;
        PriorityQueue<Keyed> queue;
        std::vector<int> ids;
    };
    Case cases[] = {
        {"ascending",
         PriorityQueue<Keyed>(16, 0),
         {1, 4, 6, 9, 11, 14, 2, 13, 12, 0, 8, 5, 3, 15, 7, 10}},
        {"descending",
         PriorityQueue<Keyed>(16, 1),
         {0, 3, 7, 10, 8, 15, 12, 13, 5, 2, 9, 1, 14, 11, 4, 6}},
        {"comparer",
         PriorityQueue<Keyed>(16, [](const Keyed& x, const Keyed& y) { return x.key - y.key; }),
         {1, 4, 6, 9, 11, 14, 2, 13, 12, 0, 8, 5, 3, 15, 7, 10}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> ids;
        int id = 0;
        // A pop after every third push, then the rest.
        for (int key : {2, 1, 2, 3, 1, 2, 1, 3, 2, 1, 3, 1, 2, 2, 1, 3}) {
            c.queue.Push({key, id++});
            // One element leaves after pushes 3, 6, 9, 12 and 15. The first pop chooses among keys
            // 2, 1, 2: ascending gives id 1, while descending has a tie between ids 0 and 2 and
            // gives 0.
            if (id % 3 == 0) ids.push_back(c.queue.Pop().id);
        }
        while (c.queue.Count() > 0) ids.push_back(c.queue.Pop().id);
        // The comparer case expects the same ids as the ascending one: comparing through a
        // function must not change how ties move.
        EXPECT_EQ(ids, c.ids);
    }
}

TEST(PriorityQueueTest, ToArrayListsTheQueueInOrderAndKeepsItsElements) {
    PriorityQueue<int> queue = Filled(0, {5, 1, 4, 2, 3});
    // A heap's slots need not be in sorted order, so a plain copy of them would not do.
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(queue.Count(), 5);
    EXPECT_EQ(PopAll(queue), (std::vector<int>{1, 2, 3, 4, 5}));

    PriorityQueue<int> descending = Filled(1, {5, 1, 4, 2, 3});
    EXPECT_EQ(descending.ToArray(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_TRUE(PriorityQueue<int>(3).ToArray().empty());
}

TEST(PriorityQueueTest, AnEnumerationAbandonedEarlyKeepsOnlyTheElementsYielded) {
    PriorityQueue<int> queue = Filled(0, {5, 1, 4, 2, 3});
    {
        // The inner block ends the enumerator's life before the queue is read again. The yielded 1
        // is still queued then, and 2 to 5 are gone.
        auto enumerator = queue.GetEnumerator();
        ASSERT_TRUE(enumerator.MoveNext());
        EXPECT_EQ(enumerator.Current(), 1);
    }
    EXPECT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.Pop(), 1);

    PriorityQueue<int> twice = Filled(0, {5, 1, 4, 2, 3});
    std::vector<int> seen;
    // The enumerator is a temporary that lives until the loop is left, so the break abandons it
    // after two elements.
    for (int v : twice.GetEnumerator()) {
        seen.push_back(v);
        if (seen.size() == 2) break;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(PopAll(twice), (std::vector<int>{1, 2}));
}

TEST(PriorityQueueTest, AnEnumeratorEndsAfterTheLastElement) {
    PriorityQueue<int> queue = Filled(0, {2, 1});
    auto enumerator = queue.GetEnumerator();
    // There is no current element until MoveNext has been called.
    EXPECT_THROW(enumerator.Current(), std::out_of_range);
    EXPECT_TRUE(enumerator.MoveNext());
    EXPECT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current(), 2);
    // A walk cannot be restarted. The failed Reset does not disturb it, as the next MoveNext still
    // reports the end.
    EXPECT_THROW(enumerator.Reset(), std::logic_error);
    EXPECT_FALSE(enumerator.MoveNext());
    // Asking again after the end stays false and must not put the elements back a second time; the
    // count below would show it.
    EXPECT_FALSE(enumerator.MoveNext());
    EXPECT_EQ(queue.Count(), 2);
}

TEST(PriorityQueueTest, ClearEmptiesTheQueueForReuse) {
    PriorityQueue<int> queue = Filled(0, {3, 1, 2});
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0);
    // 1 was queued before Clear, so a search that ignored the count could still find it.
    EXPECT_FALSE(queue.Contains(1));
    queue.Push(9);
    queue.Push(8);
    EXPECT_EQ(queue.Pop(), 8);
    EXPECT_EQ(queue.Pop(), 9);
}

TEST(PriorityQueueTest, ContainsLooksOnlyAtQueuedElements) {
    PriorityQueue<int> queue = Filled(0, {3, 1, 2});
    EXPECT_TRUE(queue.Contains(2));
    EXPECT_FALSE(queue.Contains(4));
    queue.Pop();
    // The popped 1 may still sit in a slot past the heap; it must not count.
    EXPECT_FALSE(queue.Contains(1));
}

TEST(PriorityQueueTest, RefusesToOverflowOrUnderflowAndLosesNothing) {
    PriorityQueue<int> queue = Filled(0, {2, 1});
    // Had the refused 0 got in, it would have been popped first below.
    EXPECT_THROW(queue.Push(0), std::out_of_range);
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(PopAll(queue), (std::vector<int>{1, 2}));
    EXPECT_THROW(queue.Pop(), std::out_of_range);
    EXPECT_EQ(queue.Count(), 0);

    // A capacity of zero is valid and makes a queue that is both full and empty; a negative one is
    // refused.
    PriorityQueue<int> none(0);
    EXPECT_THROW(none.Push(1), std::out_of_range);
    EXPECT_THROW(none.Peek(), std::out_of_range);
    EXPECT_THROW(PriorityQueue<int>(-1), std::invalid_argument);
}

}  // namespace
}  // namespace Vortil
