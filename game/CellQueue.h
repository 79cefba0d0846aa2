// The built-in player's search frontier: grid cells waiting with a cost, taken cheapest
// first and, among equal costs, lowest cell first. That is one strict order, so the way a
// search finds does not hang on how the queue keeps its entries: any queue in that order
// pops the same sequence.
//
// Each entry is one 64-bit word (the cost's bits turned so that integer order is number
// order, above the cell's), compared as an integer in a four-way heap; a comparison of a
// float and an int pair, which branches on unordered numbers, cost the search more than
// its steps. Costs must be numbers (not NaN); -0 counts as 0, as a comparison has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/RecyclingPool.h"

namespace Game {

class CellQueue {
public:
    bool empty() const { return heap_.empty(); }
    std::size_t size() const { return heap_.size(); }
    // Empties the queue; its storage is kept for the next search.
    void clear() { heap_.clear(); }

    void push(float cost, int cell) {
        heap_.push_back(KeyOf(cost, cell));
        std::size_t i = heap_.size() - 1;
        const std::uint64_t key = heap_[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / Ways;
            if (heap_[parent] <= key) break;
            heap_[i] = heap_[parent];
            i = parent;
        }
        heap_[i] = key;
    }

    // Takes the cheapest entry out (the queue must not be empty).
    std::pair<float, int> pop() {
        const std::uint64_t top = heap_.front();
        const std::uint64_t last = heap_.back();
        heap_.pop_back();
        const std::size_t n = heap_.size();
        if (n > 0) {
            std::size_t i = 0;
            for (;;) {
                const std::size_t first = i * Ways + 1;
                if (first >= n) break;
                const std::size_t end = first + Ways < n ? first + Ways : n;
                std::size_t least = first;
                for (std::size_t k = first + 1; k < end; ++k)
                    if (heap_[k] < heap_[least]) least = k;
                if (heap_[least] >= last) break;
                heap_[i] = heap_[least];
                i = least;
            }
            heap_[i] = last;
        }
        return {CostOf(top), CellOf(top)};
    }

private:
    static constexpr std::size_t Ways = 4;

    template <typename To, typename From>
    static To BitsAs(From from) {  // std::bit_cast, which not every library we build with has
        static_assert(sizeof(To) == sizeof(From));
        To to;
        std::memcpy(&to, &from, sizeof to);
        return to;
    }
    // A float's bits as an unsigned number in the float's own order: negatives have all
    // their bits turned (a larger magnitude is a smaller number), the rest the sign bit.
    static std::uint32_t Ordered(float cost) {
        const std::uint32_t bits = BitsAs<std::uint32_t>(cost + 0.0f);  // -0 as 0
        return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    }
    static float Unordered(std::uint32_t key) {
        return BitsAs<float>((key & 0x80000000u) ? key & 0x7fffffffu : ~key);
    }
    static std::uint64_t KeyOf(float cost, int cell) {
        const std::uint32_t c = BitsAs<std::uint32_t>(cell) ^ 0x80000000u;
        return (static_cast<std::uint64_t>(Ordered(cost)) << 32) | c;
    }
    static float CostOf(std::uint64_t key) {
        return Unordered(static_cast<std::uint32_t>(key >> 32));
    }
    static int CellOf(std::uint64_t key) {
        return BitsAs<int>(static_cast<std::uint32_t>(key) ^ 0x80000000u);
    }

    std::vector<std::uint64_t, Engine::PoolAllocator<std::uint64_t>> heap_;
};

}  // namespace Game
