#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>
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
