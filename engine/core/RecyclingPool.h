// Memory for objects that are made and dropped all the time (task frames, tweens, the
// points of a path): blocks in power-of-two size classes from 32 bytes to 1 MiB, kept on a
// free list once freed and handed out again, so that a steady game stops reaching the heap
// once the pool holds what it needs at once. Larger requests go to the heap.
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

    // At least `bytes` of memory aligned for any ordinary type; throws std::bad_alloc.
    static void* Allocate(std::size_t bytes);
    // Gives back a block from Allocate with the same `bytes`.
    static void Free(void* block, std::size_t bytes) noexcept;

    // Blocks of this thread's lists waiting for reuse (all sizes).
    static std::size_t FreeBlocks();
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
