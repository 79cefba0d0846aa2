#include "engine/core/RecyclingPool.h"

#include <bit>

#if defined(__SANITIZE_ADDRESS__)
#define INKBLADE_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INKBLADE_POOL_POISON 1
#endif
#endif

#ifdef INKBLADE_POOL_POISON
#include <sanitizer/asan_interface.h>
#endif

namespace Engine {

namespace {

constexpr int ClassCount = std::countr_zero(RecyclingPool::LargestBlock) -
                           std::countr_zero(RecyclingPool::SmallestBlock) + 1;

// A free block holds the link to the next one in its first bytes.
struct FreeBlock {
    FreeBlock* next;
};

void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef INKBLADE_POOL_POISON
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
}

void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef INKBLADE_POOL_POISON
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}

struct FreeLists {
    FreeBlock* head[ClassCount] = {};
    std::size_t count = 0;

    ~FreeLists();
};

thread_local FreeLists lists;
// Set once this thread's lists are gone (thread exit): blocks freed later go to the heap.
thread_local bool listsGone = false;

FreeLists::~FreeLists() {
    listsGone = true;
    for (int c = 0; c < ClassCount; ++c) {
        const std::size_t bytes = RecyclingPool::SmallestBlock << c;
        while (FreeBlock* b = head[c]) {
            Unpoison(b, bytes);
            head[c] = b->next;
            ::operator delete(b);
        }
    }
}

// The size class of a request, or -1 for one larger than the largest block.
int ClassOf(std::size_t bytes) {
    if (bytes > RecyclingPool::LargestBlock) return -1;
    const std::size_t block =
        std::bit_ceil(bytes < RecyclingPool::SmallestBlock ? RecyclingPool::SmallestBlock : bytes);
    return std::countr_zero(block) - std::countr_zero(RecyclingPool::SmallestBlock);
}

}  // namespace

void* RecyclingPool::Allocate(std::size_t bytes) {
    const int c = ClassOf(bytes);
    if (c < 0) return ::operator new(bytes);
    const std::size_t block = SmallestBlock << c;
    if (!listsGone) {
        if (FreeBlock* b = lists.head[c]) {
            Unpoison(b, block);
            lists.head[c] = b->next;
            --lists.count;
            return b;
        }
    }
    return ::operator new(block);
}

void RecyclingPool::Free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const int c = ClassOf(bytes);
    if (c < 0 || listsGone) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count;
    Poison(b, SmallestBlock << c);
}

std::size_t RecyclingPool::FreeBlocks() {
    return listsGone ? 0 : lists.count;
}

}  // namespace Engine
