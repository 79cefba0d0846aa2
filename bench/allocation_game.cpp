// Heap allocations of the headless game under the built-in player, counted by replacing
// the global allocation functions (so this benchmark is an executable of its own and no
// other benchmark pays for the count). Two figures: allocations in each steady frame of
// the busiest level after warm-up, and allocations of a level load (the old level gone,
// the next one instantiated, to its first frame).
//
// With ALLOCATION_STACKS=N in the environment, the steady-frame benchmark also prints the N
// call stacks that allocated most often in steady frames (to find what still allocates).
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/HeadlessGame.h"
#include "engine/core/RecyclingPool.h"
#include "game/Level.h"
#include "game/Player.h"

namespace {

std::atomic<long long> allocations{0};

// Stacks of allocations, captured while tracing is on into storage of their own (capturing
// must not allocate): the current frame's raw, then merged into a table of distinct stacks
// with their counts once the frame turns out steady. Main thread only: other threads'
// allocations are counted, not traced.
constexpr int StackDepth = 20;
struct Stack {
    void* frames[StackDepth];
    int depth;
    long long count;  // in the table, 0: a free slot
};
constexpr std::size_t FrameCapacity = 1 << 13;
constexpr std::size_t TableSize = 1 << 14;
Stack frameStacks[FrameCapacity];
std::size_t frameStackCount = 0;
long long untraced = 0;  // a steady frame's stacks beyond FrameCapacity
Stack table[TableSize];
bool tracing = false;
thread_local bool capturing = false;

void Capture() {
    if (!tracing || capturing) return;
    if (frameStackCount == FrameCapacity) {
        ++untraced;
        return;
    }
    capturing = true;
    Stack& s = frameStacks[frameStackCount++];
    s.depth = backtrace(s.frames, StackDepth);
    capturing = false;
}

// Adds the frame's stacks to the table (`steady`) or drops them.
void EndFrameTrace(bool steady) {
    for (std::size_t i = 0; steady && i < frameStackCount; ++i) {
        const Stack& f = frameStacks[i];
        const auto bytes = sizeof(void*) * static_cast<std::size_t>(f.depth);
        std::size_t hash = static_cast<std::size_t>(f.depth);
        for (int k = 0; k < f.depth; ++k)
            hash = hash * 1000003u ^ reinterpret_cast<std::uintptr_t>(f.frames[k]);
        for (std::size_t probe = 0; probe < TableSize; ++probe) {
            Stack& s = table[(hash + probe) % TableSize];
            if (s.count == 0) {
                s = f;
                s.count = 0;
            } else if (s.depth != f.depth || std::memcmp(s.frames, f.frames, bytes) != 0) {
                continue;
            }
            s.count += 1;
            break;
        }
    }
    if (!steady) untraced = 0;
    frameStackCount = 0;
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Capture();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Capture();
    const auto alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment))
        return p;
    throw std::bad_alloc();
}

long long Allocations() {
    return allocations.load(std::memory_order_relaxed);
}

// The C library's allocation functions are replaced as well (not under the sanitizers,
// which replace them themselves), so that a library allocating with malloc on its own is
// counted too: every call, operator new's own included.
std::atomic<long long> heapCalls{0};

long long HeapCalls() {
    return heapCalls.load(std::memory_order_relaxed);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define INKBLADE_COUNT_C_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define INKBLADE_COUNT_C_HEAP 0
#endif
#endif
#if !defined(INKBLADE_COUNT_C_HEAP) && defined(__GLIBC__)
#define INKBLADE_COUNT_C_HEAP 1
#endif

#if INKBLADE_COUNT_C_HEAP
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, n);
}
void* memalign(std::size_t alignment, std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    heapCalls.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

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

// How many stacks ALLOCATION_STACKS asks for (0: no tracing).
int StacksWanted() {
    const char* n = std::getenv("ALLOCATION_STACKS");
    return n ? std::atoi(n) : 0;
}

std::string Demangled(const char* symbol) {
    // "file(mangled+0x12) [0x...]": the name between '(' and '+'.
    std::string text = symbol;
    const auto open = text.find('('), plus = text.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !name) return text;
    std::string out = name;
    std::free(name);
    return out;
}

// Prints the `wanted` most frequent of the traced stacks, the allocator's own frames left out.
void PrintStacks(int wanted) {
    std::vector<const Stack*> order;
    long long total = 0;
    for (const Stack& s : table)
        if (s.count > 0) {
            order.push_back(&s);
            total += s.count;
        }
    std::sort(order.begin(), order.end(),
              [](const Stack* a, const Stack* b) { return a->count > b->count; });
    std::fprintf(stderr,
                 "%lld allocations traced in steady frames, %zu distinct stacks, %lld untraced\n",
                 total, order.size(), untraced);
    for (int i = 0; i < wanted && i < static_cast<int>(order.size()); ++i) {
        const Stack& s = *order[static_cast<std::size_t>(i)];
        std::fprintf(stderr, "\n%lld allocations:\n", s.count);
        const int skip = std::min(s.depth, 2);
        char** names = backtrace_symbols(s.frames + skip, s.depth - skip);
        for (int f = 0; f < s.depth - skip; ++f) {
            const std::string name = names ? Demangled(names[f]) : "?";
            std::fprintf(stderr, "    %s\n", name.c_str());
            if (name == "Engine::World::Step()") break;  // the benchmark's own frames follow
        }
        std::free(names);
    }
}

// How the benchmarks divide the game's frames. A steady frame is a frame of play: its
// level was instantiated at least SettleFrames frames before, and its run is still open
// (the hero alive, an enemy left). Every other frame belongs to a level turnover: the end
// of a run (the last kill or the hero's death, the delay after it, the result screen, the
// save record and the analytics it sends), the old level's destruction, the next one's
// instantiation and its first second (components starting, the first slow-down).
constexpr int SettleFrames = 60;

class FrameKinds {
public:
    // Called after each frame: whether it was steady.
    bool Steady(Main& main) {
        const ::Level* now = main.level.Get();
        if (now != level_ || !now) {
            level_ = now;
            sinceLoad_ = 0;
        }
        if (!level_ || ++sinceLoad_ <= SettleFrames) return false;
        const ::Player* hero = level_->player.Get();
        return !level_->IsCleared && hero && !hero->IsDead();
    }

private:
    const ::Level* level_ = nullptr;
    int sinceLoad_ = 0;
};

// The bytes the recycling pool's blocks take (in use and free) on this thread, and of
// them the headroom: blocks beyond the most ever in use at once, held for a later high.
void CountPool(benchmark::State& state) {
    std::size_t bytes = 0, headroom = 0;
    for (int c = 0; c < Engine::RecyclingPool::ClassCount; ++c) {
        const auto u = Engine::RecyclingPool::ClassUsage(c);
        bytes += (u.inUse + u.free) * u.block;
        if (u.inUse + u.free > u.mostInUse) headroom += (u.inUse + u.free - u.mostInUse) * u.block;
    }
    state.counters["pool_bytes"] = static_cast<double>(bytes);
    state.counters["pool_headroom_bytes"] = static_cast<double>(headroom);
    state.counters["pool_reserve_bytes"] =
        static_cast<double>(Engine::RecyclingPool::ReservedBytes());
}

// Steady frames of the busiest level, replayed whenever the loop would move on.
void BM_AllocationsPerSteadyFrameOnTheBusiestLevel(benchmark::State& state) {
    HeadlessGame game(BusiestLevelIndex);
    FrameKinds kinds;
    // Warm-up: the level's first play, to the first steady frame of the next. Its steady
    // frames are reported on their own: they reach the heap wherever the game holds more
    // at once than ever before in the process (the effects a play leaves behind pile up),
    // which the reserve taken between levels covers from the next play on.
    long long firstPlay = 0, firstPlayFrames = 0, firstPlayFramesWithAny = 0;
    {
        const ::Level* first = nullptr;
        for (int i = 0; i < 100000; ++i) {
            const long long before = Allocations();
            game.world().Step();
            const long long made = Allocations() - before;
            game.main().levelIndex = BusiestLevelIndex;
            const bool steady = kinds.Steady(game.main());
            if (!first) first = game.main().level.Get();
            if (steady && game.main().level.Get() != first) break;
            if (!steady) continue;
            firstPlay += made;
            ++firstPlayFrames;
            firstPlayFramesWithAny += made > 0;
        }
    }
    std::vector<long long> perFrame;
    perFrame.reserve(1 << 20);
    const int stacksWanted = StacksWanted();
    if (stacksWanted > 0) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder before tracing begins
    }
    long long libraryCalls = 0;
    for (auto _ : state) {
        const long long before = Allocations(), callsBefore = HeapCalls();
        tracing = stacksWanted > 0;
        game.world().Step();
        tracing = false;
        const long long made = Allocations() - before;
        const long long others = HeapCalls() - callsBefore - made;
        game.main().levelIndex = BusiestLevelIndex;
        const bool steady = kinds.Steady(game.main());
        if (steady) {
            perFrame.push_back(made);
            if (stacksWanted == 0) libraryCalls += others;  // tracing's unwinder mallocs
        }
        EndFrameTrace(steady);
    }
    if (stacksWanted > 0) PrintStacks(stacksWanted);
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
    // The C library's allocations in steady frames that did not come through operator new
    // (always 0 where they are not counted).
    state.counters["c_heap_allocs"] = static_cast<double>(libraryCalls);
    state.counters["first_play_allocs"] = static_cast<double>(firstPlay);
    state.counters["first_play_frames"] = static_cast<double>(firstPlayFrames);
    state.counters["first_play_frames_with_any"] = static_cast<double>(firstPlayFramesWithAny);
    CountPool(state);
}
BENCHMARK(BM_AllocationsPerSteadyFrameOnTheBusiestLevel)->Iterations(6000);

// The most a level turnover may allocate (about 24,000 when measured); the benchmark fails
// above it.
constexpr long long TurnoverBound = 30000;

// One iteration is one turnover of the busiest level, from the frame its run ends to the
// next level's first steady frame, counted in two parts: the end (until the loop drops the
// old level) and the load (from there to the first steady frame).
void BM_AllocationsPerLevelLoad(benchmark::State& state) {
    HeadlessGame game(BusiestLevelIndex);
    FrameKinds kinds;
    // One frame: its allocations, and whether it was steady.
    const auto frame = [&] {
        const long long before = Allocations();
        game.world().Step();
        const long long made = Allocations() - before;
        game.main().levelIndex = BusiestLevelIndex;
        return std::pair(made, kinds.Steady(game.main()));
    };
    for (int i = 0; i < 100000 && !frame().second; ++i) {
    }  // to the first steady frame
    long long turnovers = 0, ends = 0, loads = 0, most = 0;
    for (auto _ : state) {
        long long end = 0, load = 0;
        auto [made, steady] = frame();
        for (int i = 0; i < 1000000 && steady; ++i) std::tie(made, steady) = frame();
        const ::Level* old = game.main().level.Get();
        for (int i = 0; i < 1000000 && !steady; ++i) {
            (game.main().level.Get() == old ? end : load) += made;
            std::tie(made, steady) = frame();
        }
        ends += end;
        loads += load;
        most = std::max(most, end + load);
        ++turnovers;
    }
    const auto per = [&](long long n) {
        return static_cast<double>(n) / static_cast<double>(turnovers);
    };
    state.counters["allocs_per_turnover"] = per(ends + loads);
    state.counters["allocs_per_level_end"] = per(ends);
    state.counters["allocs_per_load"] = per(loads);
    state.counters["max_turnover"] = static_cast<double>(most);
    state.counters["bound"] = static_cast<double>(TurnoverBound);
    CountPool(state);
    if (most > TurnoverBound) state.SkipWithError("a level turnover allocated beyond its bound");
}
BENCHMARK(BM_AllocationsPerLevelLoad)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
