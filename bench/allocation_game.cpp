// Heap allocations of the headless game under the built-in player, counted by replacing
// the global allocation functions (so this benchmark is an executable of its own and no
// other benchmark pays for the count). Two figures: allocations in each steady frame of
// the busiest level after warm-up, and allocations of a level load (the old level gone,
// the next one instantiated, to its first frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/HeadlessGame.h"

namespace {

std::atomic<long long> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment))
        return p;
    throw std::bad_alloc();
}

long long Allocations() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using Bench::BusiestLevelIndex;
using Bench::HeadlessGame;

// Frames of the busiest level that are neither its load nor its first second: the level
// is replayed whenever the loop would move on, and frames from a load until a second
// after it are left out of the steady count (they are the load's).
void BM_AllocationsPerSteadyFrameOnTheBusiestLevel(benchmark::State& state) {
    HeadlessGame game(BusiestLevelIndex);
    game.world().StepUntil([&] { return game.main().level.Get() != nullptr; }, 600);
    game.world().StepFrames(600);  // warm-up: every pool and cache has seen a level's play
    std::vector<long long> perFrame;
    perFrame.reserve(1 << 20);
    const ::Level* level = game.main().level.Get();
    int sinceLoad = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        game.world().Step();
        const long long made = Allocations() - before;
        if (game.main().levelIndex != BusiestLevelIndex) game.main().levelIndex = BusiestLevelIndex;
        if (game.main().level.Get() != level || !level) {
            level = game.main().level.Get();
            sinceLoad = 0;
        }
        if (level && ++sinceLoad > 60) perFrame.push_back(made);
    }
    std::sort(perFrame.begin(), perFrame.end());
    const auto at = [&](double q) {
        return perFrame.empty() ? 0.0
                                : static_cast<double>(perFrame[static_cast<std::size_t>(
                                      q * static_cast<double>(perFrame.size() - 1))]);
    };
    long long total = 0;
    for (long long n : perFrame) total += n;
    state.counters["steady_frames"] = static_cast<double>(perFrame.size());
    state.counters["allocs_per_frame"] =
        perFrame.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(perFrame.size());
    state.counters["median"] = at(0.5);
    state.counters["p99"] = at(0.99);
    state.counters["max"] = at(1.0);
    state.counters["frames_with_any"] = static_cast<double>(
        perFrame.end() - std::upper_bound(perFrame.begin(), perFrame.end(), 0LL));
}
BENCHMARK(BM_AllocationsPerSteadyFrameOnTheBusiestLevel)->Iterations(6000);

// One iteration is one load of the busiest level: the frames from the old level's
// destruction to the new one's first frame, counted together.
void BM_AllocationsPerLevelLoad(benchmark::State& state) {
    HeadlessGame game(BusiestLevelIndex);
    game.world().StepUntil([&] { return game.main().level.Get() != nullptr; }, 600);
    long long loads = 0, made = 0;
    for (auto _ : state) {
        game.main().levelIndex = BusiestLevelIndex;
        ::Level* old = game.main().level.Get();
        // Play until the loop drops the level (a win or a fail), then count to the new one.
        game.world().StepUntil([&] { return game.main().level.Get() != old; }, 100000);
        game.main().levelIndex = BusiestLevelIndex;
        const long long before = Allocations();
        game.world().StepUntil([&] { return game.main().level.Get() != nullptr; }, 100000);
        game.world().Step();
        made += Allocations() - before;
        ++loads;
    }
    state.counters["allocs_per_load"] = static_cast<double>(made) / static_cast<double>(loads);
}
BENCHMARK(BM_AllocationsPerLevelLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
