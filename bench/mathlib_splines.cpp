// Spline building and sampling at the sizes the game and the library meet.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/math/Vector3.h"
#include "mathlib/BSpline3d.h"
#include "mathlib/NaturalCubicSpline.h"

namespace {

using Engine::Vector3;

// The blade trail's per-frame work: two order-2 curves (tip and root) over 32 samples,
// each evaluated at 60 cross-sections.
void BM_BladeTrailTwoBSplines32Samples60Sections(benchmark::State& state) {
    std::vector<Vector3> tips, roots;
    std::vector<float> times;
    for (int i = 0; i < 32; ++i) {
        // The samples span 0 to 31 x 0.016 = 0.496 seconds.
        const float t = 0.016f * static_cast<float>(i);
        times.push_back(t);
        tips.push_back({std::cos(t * 9), 1.5f + std::sin(t * 7), std::sin(t * 9)});
        roots.push_back({0.2f * std::cos(t * 9), 0.5f, 0.2f * std::sin(t * 9)});
    }
    const float total = times.back();
    // Sixty sections have 59 gaps between them, so k = 0 falls on the first sample time and k = 59
    // on the last, up to rounding.
    const float step = total / 59.0f;
    std::vector<Vector3> vertices;
    vertices.reserve(120);
    for (auto _ : state) {
        // Both curves are rebuilt in every iteration, so the result covers construction as well as
        // the 120 evaluations.
        const Vortil::BSpline3d tip(tips, times, 2, false);
        const Vortil::BSpline3d root(roots, times, 2, false);
        // Clearing keeps the reserved capacity, so the pushes below never allocate.
        vertices.clear();
        for (int k = 0; k < 60; ++k) {
            const float t = step * static_cast<float>(k);
            vertices.push_back(tip.Evaluate(t));
            vertices.push_back(root.Evaluate(t));
        }
        benchmark::DoNotOptimize(vertices.data());
        // Makes the compiler treat the stored vertices as read, so the writes cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BladeTrailTwoBSplines32Samples60Sections);

void BM_NaturalCubicSpline1000Points(benchmark::State& state) {
    std::vector<Vector3> points;
    std::vector<float> times;
    for (int i = 0; i < 1000; ++i) {
        // The sine makes the spacing uneven, but shifts neighbours by less than 0.1 relative to
        // each other, so gaps stay between about 0.4 and 0.6 and the times keep rising.
        const float t = 0.5f * static_cast<float>(i) + 0.1f * std::sin(static_cast<float>(i));
        times.push_back(t);
        points.push_back({std::cos(t), std::sin(2 * t), 0.01f * t});
    }
    for (auto _ : state) {
        std::vector<Vector3> p = points;  // the constructor compacts its lists in place
        std::vector<float> t = times;
        const Vortil::NaturalCubicSpline spline(p, t);
        benchmark::DoNotOptimize(spline.Intervals().data());
    }
}
BENCHMARK(BM_NaturalCubicSpline1000Points);

}  // namespace
