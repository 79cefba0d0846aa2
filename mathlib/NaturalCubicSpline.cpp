/*
 * Fits natural cubic splines by solving one tridiagonal system for the half second derivatives at
 * the samples, then turning each neighbouring pair into a cubic piece. The timed constructors
 * first thin the caller's lists in place and pass only the kept front to Build; the untimed one
 * numbers its points and calls Build directly. Thinning has to come first, because Build divides
 * by the time steps and needs them positive.
 */
#include "mathlib/NaturalCubicSpline.h"

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

#include "mathlib/LinearEquation.h"

namespace Vortil {
namespace {

using Engine::Vector3;

// Keeps the samples whose time is greater than every earlier one, moved to the front of
// the caller's lists; returns how many.
template <typename T>
std::size_t Compact(std::span<T> points, std::span<float> times) {
    if (times.size() < points.size()) throw std::out_of_range("NaturalCubicSpline needs a time per point");
    std::size_t k = 0;
    float latest = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Written before the test: k moves on only for a kept sample, so the next sample
        // overwrites a rejected one. k never passes i, so no unread sample is lost. Times 0, 2, 1,
        // 3 become 0, 2, 3 and a leftover 3.
        points[k] = points[i];
        times[k] = times[i];
        if (times[i] > latest) {
            latest = times[i];
            ++k;
        }
    }
    return k;
}

template <typename T>
CubicSplineInterval<T> MakeInterval(T point0, T point1, T accel0, T accel1, float t0, float t1) {
    const float h = t1 - t0;
    // Coefficients from the cubic term down to the constant. The linear one is set so that the
    // piece reaches point1 after h.
    return {(accel1 - accel0) / (3.0f * h), accel0,
            (point1 - point0) / h - (accel1 + accel0 * 2.0f) * h / 3.0f, point0, t0, t1};
}

// Pieces through k >= 1 samples with strictly increasing times. The unknowns are half the
// second derivatives at the samples; the end rows pin them to 0.
template <typename T>
std::vector<CubicSplineInterval<T>> Build(std::span<const T> p, std::span<const float> t) {
    const std::size_t k = p.size();
    std::vector<CubicSplineInterval<T>> intervals;
    // A single sample has no neighbour to pair with, so it becomes a constant piece at time 0,
    // whatever its own time.
    if (k == 1) {
        intervals.emplace_back(T{}, T{}, T{}, p[0], 0.0f, 0.0f);
        return intervals;
    }
    std::vector<float> a(3 * k, 0.0f);
    std::vector<T> b(k, T{});
    a[1] = 1.0f;
    a[3 * (k - 1) + 1] = 1.0f;
    // Each inner row makes the two pieces meeting at sample i agree in slope there. Values 0, 1, 0
    // at times 0, 1, 2 give the row 1, 4, 1 with right-hand side −6, hence c[1] = −1.5.
    for (std::size_t i = 1; i + 1 < k; ++i) {
        const float hBefore = t[i] - t[i - 1];
        const float hAfter = t[i + 1] - t[i];
        a[3 * i] = hBefore;
        a[3 * i + 1] = 2.0f * (hBefore + hAfter);
        a[3 * i + 2] = hAfter;
        b[i] = ((p[i + 1] - p[i]) / hAfter - (p[i] - p[i - 1]) / hBefore) * 3.0f;
    }
    std::vector<T> c(k, T{});
    LinearEquation::SolveTridiagonal(a, std::span<const T>(b), std::span<T>(c));

    intervals.reserve(k - 1);
    for (std::size_t i = 0; i + 1 < k; ++i)
        intervals.push_back(MakeInterval(p[i], p[i + 1], c[i], c[i + 1], t[i], t[i + 1]));
    return intervals;
}

template <typename T>
std::vector<CubicSplineInterval<T>> BuildCompacted(std::span<T> points, std::span<float> times) {
    const std::size_t k = Compact(points, times);
    // Build needs a sample to work on; whether an empty result is an error is left to the
    // constructors.
    if (k == 0) return {};
    return Build<T>(points.first(k), times.first(k));
}

}  // namespace

NaturalCubicSpline::NaturalCubicSpline(std::span<const Vector3> points) {
    if (points.empty()) throw std::out_of_range("NaturalCubicSpline needs at least one point");
    std::vector<float> times(points.size());
    for (std::size_t i = 0; i < times.size(); ++i) times[i] = static_cast<float>(i);
    intervals_ = Build<Vector3>(points, times);
}

NaturalCubicSpline::NaturalCubicSpline(std::span<Vector3> points, std::span<float> times)
    : PiecewiseSpline(BuildCompacted(points, times)) {
    if (intervals_.empty()) throw std::out_of_range("NaturalCubicSpline needs at least one point");
}

CubicSplineInterval3d NaturalCubicSpline::CreateInterval(Vector3 point0, Vector3 point1,
                                                         Vector3 accel0, Vector3 accel1, float t0,
                                                         float t1) {
    return MakeInterval(point0, point1, accel0, accel1, t0, t1);
}

NaturalCubicSpline1::NaturalCubicSpline1(std::span<float> points, std::span<float> times)
    : PiecewiseSpline(BuildCompacted(points, times)) {}

CubicSplineInterval1d NaturalCubicSpline1::CreateInterval(float point0, float point1,
                                                          float accel0, float accel1, float t0,
                                                          float t1) {
    return MakeInterval(point0, point1, accel0, accel1, t0, t1);
}

}  // namespace Vortil
