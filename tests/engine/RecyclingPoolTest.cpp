#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/RecyclingPool.h"

using Engine::RecyclingPool;

namespace {

TEST(RecyclingPool, AFreedBlockIsHandedOutAgainForAnyRequestOfItsSizeClass) {
    struct Case {
        std::size_t first, second;  // bytes asked, then freed, then asked again
        bool reused;
    };
    const Case cases[] = {
        {1, 32, true},       // the smallest class takes everything up to 32 bytes
        {40, 64, true},      // 33..64 share one class
        {64, 65, false},     // 65 is the next class
        {4000, 4096, true},  // mid-sized
        {RecyclingPool::LargestBlock, RecyclingPool::LargestBlock, true},
        {RecyclingPool::LargestBlock + 1, RecyclingPool::LargestBlock + 1, false},  // the heap's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second << " bytes");
        void* a = RecyclingPool::Allocate(c.first);
        std::memset(a, 0xab, c.first);  // the whole request is usable
        RecyclingPool::Free(a, c.first);
        void* b = RecyclingPool::Allocate(c.second);
        std::memset(b, 0xcd, c.second);
        EXPECT_EQ(a == b, c.reused);
        RecyclingPool::Free(b, c.second);
    }
}

TEST(RecyclingPool, BlocksLiveAtOnceAreDistinctAndAllComeBackForReuse) {
    std::vector<void*> blocks;
    for (int i = 0; i < 50; ++i) {
        blocks.push_back(RecyclingPool::Allocate(48));
        std::memset(blocks.back(), i, 48);
    }
    for (int i = 0; i < 50; ++i)  // no block was handed out twice: each keeps its own bytes
        EXPECT_EQ(static_cast<unsigned char*>(blocks[static_cast<std::size_t>(i)])[47], i);
    for (void* b : blocks) RecyclingPool::Free(b, 48);
    const std::size_t freed = RecyclingPool::FreeBlocks();
    EXPECT_GE(freed, 50u);
    // The same demand again takes every block from the lists, none from the heap.
    for (void*& b : blocks) b = RecyclingPool::Allocate(48);
    EXPECT_EQ(RecyclingPool::FreeBlocks(), freed - 50);
    for (void* b : blocks) RecyclingPool::Free(b, 48);
    EXPECT_EQ(RecyclingPool::FreeBlocks(), freed);
}

TEST(RecyclingPool, ABlockMayBeFreedOnAnotherThreadAndThatThreadEndsCleanly) {
    void* block = RecyclingPool::Allocate(100);
    std::memset(block, 1, 100);
    std::thread other([block] {
        RecyclingPool::Free(block, 100);
        EXPECT_EQ(RecyclingPool::FreeBlocks(), 1u);
        void* again = RecyclingPool::Allocate(128);
        EXPECT_EQ(again, block);  // that thread's lists now hold it
        RecyclingPool::Free(again, 128);
    });  // its lists go back to the heap at its end (the leak check would tell)
    other.join();
}

TEST(RecyclingPool, PoolAllocatedContainersCopyIntoThePoolAndCompareEqual) {
    using Pooled = std::vector<int, Engine::PoolAllocator<int>>;
    Pooled a{1, 2, 3};
    Pooled b = a;  // a stateless allocator: the copy draws from the pool too
    b.push_back(4);
    EXPECT_EQ(a, (Pooled{1, 2, 3}));
    EXPECT_EQ(b, (Pooled{1, 2, 3, 4}));
    EXPECT_TRUE(a.get_allocator() == b.get_allocator());
}

// Each case runs on a thread of its own, so its lists start empty and their counts are
// the case's alone; the thread's end gives its lists back (slab blocks included, which the
// sanitizer would report if they went to the heap one by one).
template <typename F>
void OnFreshThread(F&& body) {
    std::thread t(std::forward<F>(body));
    t.join();
}

std::size_t ClassOfBlock(std::size_t bytes) {
    int c = 0;
    while ((RecyclingPool::SmallestBlock << c) < bytes) ++c;
    return static_cast<std::size_t>(c);
}

TEST(RecyclingPool, AFilledPoolHandsOutDistinctAlignedBlocksWithoutReachingTheHeap) {
    OnFreshThread([] {
        constexpr std::size_t bytes = 200, most = 40;
        const int c = static_cast<int>(ClassOfBlock(bytes));
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < most; ++i) blocks.push_back(RecyclingPool::Allocate(bytes));
        for (void* b : blocks) RecyclingPool::Free(b, bytes);
        ASSERT_EQ(RecyclingPool::ClassUsage(c).mostInUse, most);

        EXPECT_GT(RecyclingPool::FillAhead(), 0u);
        const auto filled = RecyclingPool::ClassUsage(c);
        EXPECT_EQ(filled.free, most + most / 2);               // half again the most in use
        EXPECT_EQ(RecyclingPool::ClassUsage(c + 1).free, 0u);  // never used: nothing taken

        blocks.clear();
        for (std::size_t i = 0; i < filled.free; ++i) {
            void* b = RecyclingPool::Allocate(bytes);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
            std::memset(b, static_cast<int>(i), bytes);
            blocks.push_back(b);
        }
        EXPECT_EQ(RecyclingPool::ClassUsage(c).fromHeap, filled.fromHeap);
        for (std::size_t i = 0; i < blocks.size(); ++i) {  // none overlaps another
            const auto* b = static_cast<const unsigned char*>(blocks[i]);
            EXPECT_EQ(b[0], static_cast<unsigned char>(i));
            EXPECT_EQ(b[bytes - 1], static_cast<unsigned char>(i));
        }
        for (void* b : blocks) RecyclingPool::Free(b, bytes);
        EXPECT_EQ(RecyclingPool::ClassUsage(c).free, filled.free);
    });
}

TEST(RecyclingPool, FillingAheadStaysWithinItsLimitAndTakesNothingMoreWithoutANewHigh) {
    OnFreshThread([] {
        constexpr std::size_t bytes = 1000, most = 100, limit = 10 * 1024;
        const int c = static_cast<int>(ClassOfBlock(bytes));
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < most; ++i) blocks.push_back(RecyclingPool::Allocate(bytes));
        for (void* b : blocks) RecyclingPool::Free(b, bytes);

        const std::size_t reservedBefore = RecyclingPool::ReservedBytes();
        const std::size_t first = RecyclingPool::FillAhead(limit);
        EXPECT_LE(first, limit);
        EXPECT_GT(first, 0u);
        const std::size_t afterFirst = RecyclingPool::ClassUsage(c).free;
        EXPECT_LT(afterFirst, most + most / 2);  // stopped short
        EXPECT_GE(afterFirst, most + (limit - 1024) / 1024 - 1);

        const std::size_t second = RecyclingPool::FillAhead();
        EXPECT_EQ(RecyclingPool::ClassUsage(c).free, most + most / 2);
        EXPECT_EQ(RecyclingPool::ReservedBytes() - reservedBefore, first + second);
        EXPECT_LE(first + second, (most / 2) * 1024 + 2 * 1024);  // the blocks and two headers

        // Levels played alike again: the same high, so nothing more is taken.
        for (void*& b : blocks) b = RecyclingPool::Allocate(bytes);
        for (void* b : blocks) RecyclingPool::Free(b, bytes);
        EXPECT_EQ(RecyclingPool::FillAhead(), 0u);
        EXPECT_EQ(RecyclingPool::ClassUsage(c).free, most + most / 2);
    });
}

#if defined(__SANITIZE_ADDRESS__)
#define INKBLADE_TEST_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INKBLADE_TEST_POISON 1
#endif
#endif

#ifdef INKBLADE_TEST_POISON
TEST(RecyclingPoolDeathTest, UnderAddressSanitizerAUseAfterFreeIsStillCaught) {
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile int*>(RecyclingPool::Allocate(sizeof(int) * 4));
            RecyclingPool::Free(const_cast<int*>(p), sizeof(int) * 4);
            p[2] = 7;
        },
        "use-after-poison");
}
#endif

}  // namespace
