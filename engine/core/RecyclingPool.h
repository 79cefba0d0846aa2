// Memory for objects that are made and dropped all the time (task frames, tweens, the
// points of a path): blocks in power-of-two size classes from 32 bytes to 1 MiB, kept on a
// free list once freed and handed out again, so that a steady game stops reaching the heap
// once the pool holds what it needs at once. Larger requests go to the heap.
//
// Between levels, FillAhead tops each size class up to half again the most of it ever in
// use at once, taking the memory in one slab per class, so that a level played again does
// not reach the heap in its frames. Slabs are kept for the process's life.
//
// Each thread has its own lists (no locks); a block may be freed on any thread and then
// joins that thread's lists. Under AddressSanitizer a block on a free list is poisoned, so
// a use after free is still caught.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace Engine {

class RecyclingPool {
public:
    RecyclingPool() = delete;

    static constexpr std::size_t SmallestBlock = 32;
    static constexpr std::size_t LargestBlock = 1024 * 1024;
    static constexpr int ClassCount = 16;  // SmallestBlock << (ClassCount - 1) == LargestBlock
    // The most FillAhead takes from the heap over the process's life, on all threads.
    static constexpr std::size_t ReserveLimit = 64 * 1024 * 1024;

    // At least `bytes` of memory aligned for any ordinary type; throws std::bad_alloc.
    static void* Allocate(std::size_t bytes);
    // Gives back a block from Allocate with the same `bytes`.
    static void Free(void* block, std::size_t bytes) noexcept;

    // Blocks of this thread's lists waiting for reuse (all sizes).
    static std::size_t FreeBlocks();

    // One size class of this thread's lists.
    struct Usage {
        std::size_t block = 0;      // its blocks' size
        std::size_t inUse = 0;      // handed out here and not yet given back here
        std::size_t mostInUse = 0;  // the most in use at once so far
        std::size_t free = 0;       // waiting for reuse
        std::size_t fromHeap = 0;   // blocks this thread's lists had to take from the heap
    };
    static Usage ClassUsage(int sizeClass);

    // Tops this thread's lists up so that each size class holds (in use and free) half
    // again the most of it that was in use at once, each class's blocks carved from one
    // slab. Stops short of `limit` bytes of slabs taken in all (never beyond ReserveLimit).
    // Returns the bytes it took.
    static std::size_t FillAhead(std::size_t limit = ReserveLimit);
    // The bytes FillAhead has taken, on all threads.
    static std::size_t ReservedBytes();
};

// A standard allocator over the pool, for containers and std::allocate_shared.
template <typename T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(RecyclingPool::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { RecyclingPool::Free(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

// A base that makes `new T` take its memory from the pool (T of ordinary alignment):
// for the records that come and go with objects.
template <typename T>
struct PoolAllocated {
    static void* operator new(std::size_t bytes) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types use the heap");
        return RecyclingPool::Allocate(bytes);
    }
    static void operator delete(void* p, std::size_t bytes) noexcept {
        RecyclingPool::Free(p, bytes);
    }
};

// A list whose storage comes from the pool: for the lists of objects that are made and
// dropped all the time (an object's components, a transform's children).
template <typename T>
using PooledVector = std::vector<T, PoolAllocator<T>>;

}  // namespace Engine
