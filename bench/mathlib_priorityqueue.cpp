// PriorityQueue<int> against std::priority_queue on the same 100,000 values: every
// value pushed, then every value popped, smallest first in both.
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "mathlib/PriorityQueue.h"

namespace {

// Both benchmarks read one list of seeded random values, made on first use outside the timed
// loops. Each iteration builds a queue, fills it and drains it, so construction and destruction
// are timed too. The popped values are summed to keep the work observable.
constexpr int kCount = 100'000;

const std::vector<int>& Values() {
    static const std::vector<int> values = [] {
        std::mt19937 random(5);
        std::vector<int> out(kCount);
        // Values run from 0 to 999,999 and may repeat, so the queues can meet equal keys.
        for (int& v : out) v = static_cast<int>(random() % 1'000'000);
        return out;
    }();
    return values;
}

void BM_PriorityQueuePushPop100k(benchmark::State& state) {
    const std::vector<int>& values = Values();
    for (auto _ : state) {
        Vortil::PriorityQueue<int> queue(kCount);
        for (int v : values) queue.Push(v);
        // The sum can near 100,000 x 999,999, about 10^11, too large for a 32-bit int.
        long long sum = 0;
        while (queue.Count() > 0) sum += queue.Pop();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PriorityQueuePushPop100k)->Unit(benchmark::kMicrosecond);

void BM_StdPriorityQueuePushPop100k(benchmark::State& state) {
    const std::vector<int>& values = Values();
    for (auto _ : state) {
        std::vector<int> storage;
        // The reserved buffer is moved into the queue, so no push has to reallocate.
        storage.reserve(kCount);
        std::priority_queue<int, std::vector<int>, std::greater<int>> queue(std::greater<int>{},
                                                                            std::move(storage));
        for (int v : values) queue.push(v);
        long long sum = 0;
        while (!queue.empty()) {
            sum += queue.top();
            queue.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdPriorityQueuePushPop100k)->Unit(benchmark::kMicrosecond);

}  // namespace
