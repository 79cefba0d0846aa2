#include "engine/core/RecyclingPool.h"

#include <algorithm>
#include <atomic>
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

constexpr int ClassCount = RecyclingPool::ClassCount;
static_assert(std::countr_zero(RecyclingPool::LargestBlock) -
                  std::countr_zero(RecyclingPool::SmallestBlock) + 1 ==
              ClassCount);

// A free block holds the link to the next one in its first bytes.
struct FreeBlock {
    FreeBlock* next;
};

// Memory FillAhead took in one piece and carved into blocks: never given back, so a block
// of it is never handed to the heap on its own. Each slab starts with this header; the
// list of them is only ever pushed to.
struct Slab {
    Slab* next;
    const unsigned char* begin;
    const unsigned char* end;
};
constexpr std::size_t SlabHeader = (sizeof(Slab) + alignof(std::max_align_t) - 1) /
                                   alignof(std::max_align_t) * alignof(std::max_align_t);
std::atomic<Slab*> slabs{nullptr};
std::atomic<std::size_t> reserved{0};

bool InSlab(const void* p) {
    const auto* at = static_cast<const unsigned char*>(p);
    for (const Slab* s = slabs.load(std::memory_order_acquire); s; s = s->next)
        if (at >= s->begin && at < s->end) return true;
    return false;
}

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
    std::size_t free[ClassCount] = {};
    // Handed out here less given back here (a block may go back on another thread).
    std::ptrdiff_t inUse[ClassCount] = {};
    std::ptrdiff_t mostInUse[ClassCount] = {};
    std::size_t fromHeap[ClassCount] = {};

    void Push(int c, void* p) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = head[c];
        head[c] = b;
        ++count;
        ++free[c];
        Poison(b, RecyclingPool::SmallestBlock << c);
    }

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
            if (!InSlab(b)) ::operator delete(b);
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
        lists.mostInUse[c] = std::max(lists.mostInUse[c], ++lists.inUse[c]);
        if (FreeBlock* b = lists.head[c]) {
            Unpoison(b, block);
            lists.head[c] = b->next;
            --lists.count;
            --lists.free[c];
            return b;
        }
        ++lists.fromHeap[c];
    }
    return ::operator new(block);
}

void RecyclingPool::Free(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    const int c = ClassOf(bytes);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    if (listsGone) {
        if (!InSlab(p)) ::operator delete(p);
        return;
    }
    --lists.inUse[c];
    lists.Push(c, p);
}

std::size_t RecyclingPool::FreeBlocks() {
    return listsGone ? 0 : lists.count;
}

RecyclingPool::Usage RecyclingPool::ClassUsage(int c) {
    if (listsGone || c < 0 || c >= ClassCount) return {};
    const auto count = [](std::ptrdiff_t n) {
        return static_cast<std::size_t>(std::max<std::ptrdiff_t>(n, 0));
    };
    return {SmallestBlock << c, count(lists.inUse[c]), count(lists.mostInUse[c]), lists.free[c],
            lists.fromHeap[c]};
}

std::size_t RecyclingPool::FillAhead(std::size_t limit) {
    if (listsGone) return 0;
    limit = std::min(limit, ReserveLimit);
    std::size_t taken = 0;
    for (int c = 0; c < ClassCount; ++c) {
        const Usage u = ClassUsage(c);
        const std::size_t want = u.mostInUse + (u.mostInUse + 1) / 2;
        if (u.inUse + u.free >= want) continue;
        std::size_t blocks = want - u.inUse - u.free;
        // Within the limit, both this call's and the process's.
        std::size_t before = reserved.load(std::memory_order_relaxed), bytes = 0;
        do {
            const std::size_t room =
                std::min(limit - taken, ReserveLimit - std::min(before, ReserveLimit));
            blocks = std::min(blocks, room > SlabHeader ? (room - SlabHeader) / u.block : 0);
            if (blocks == 0) return taken;
            bytes = SlabHeader + blocks * u.block;
        } while (
            !reserved.compare_exchange_weak(before, before + bytes, std::memory_order_relaxed));
        unsigned char* memory = nullptr;
        try {
            memory = static_cast<unsigned char*>(::operator new(bytes));
        } catch (...) {
            reserved.fetch_sub(bytes, std::memory_order_relaxed);
            throw;
        }
        auto* slab = new (memory) Slab{nullptr, memory + SlabHeader, memory + bytes};
        slab->next = slabs.load(std::memory_order_relaxed);
        while (!slabs.compare_exchange_weak(slab->next, slab, std::memory_order_release,
                                            std::memory_order_relaxed)) {
        }
        // Handed out last to first, so the first block is handed out first.
        for (std::size_t i = blocks; i-- > 0;) lists.Push(c, memory + SlabHeader + i * u.block);
        taken += bytes;
    }
    return taken;
}

std::size_t RecyclingPool::ReservedBytes() {
    return reserved.load(std::memory_order_relaxed);
}

}  // namespace Engine
