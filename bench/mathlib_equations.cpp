// One million cubic solves in single and in double precision.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "mathlib/Equations.h"

namespace {

// A fixed list of cubics, coefficients drawn from -10 to 10, is built once and shared by both
// benchmarks, so the two solvers named as template arguments at registration get identical input.
struct Cubic {
    float a, b, c, d;
};

const std::vector<Cubic>& Cubics() {
    // Filled on the first call, which each benchmark makes before its timed loop, so generating
    // the list is not measured.
    static const std::vector<Cubic> cubics = [] {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> value(-10, 10);
        std::vector<Cubic> out(1'000'000);
        for (Cubic& q : out) q = {value(random), value(random), value(random), value(random)};
        return out;
    }();
    return cubics;
}

template <int (*Solve)(float&, float&, float&, float, float, float, float, float)>
void BM_MillionCubics(benchmark::State& state) {
    const std::vector<Cubic>& cubics = Cubics();
    for (auto _ : state) {
        int roots = 0;
        for (const Cubic& q : cubics) {
            float x0, x1, x2;
            roots += Solve(x0, x1, x2, q.a, q.b, q.c, q.d, 0.01f);
            benchmark::DoNotOptimize(x0);
        }
        benchmark::DoNotOptimize(roots);
    }
    // Reports a rate in cubics: 3 iterations count as 3,000,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cubics.size()));
}
BENCHMARK(BM_MillionCubics<&Vortil::Equations::SolveCubic>)->Name("BM_SolveCubic_1M")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionCubics<&Vortil::Equations::SolveCubicD>)->Name("BM_SolveCubicD_1M")->Unit(benchmark::kMillisecond);

}  // namespace
