// Interpolating cubic splines through timed samples with natural ends (zero second
// derivative at the first and last sample): NaturalCubicSpline over 3-D vectors in
// world units, NaturalCubicSpline1 over floats. One cubic piece per pair of neighbouring
// samples, each on local time from its start sample.
//
// The constructors that take times first compact the caller's lists in place: a sample
// whose time is not greater than every earlier time is dropped (of equal times the first
// stays), the kept samples move to the front, and the entries after them are leftovers.
#pragma once

#include <span>

#include "engine/math/Vector3.h"
#include "mathlib/CubicSplineInterval.h"
#include "mathlib/PiecewiseSpline.h"

namespace Vortil {

class NaturalCubicSpline final : public PiecewiseSpline<CubicSplineInterval3d> {
public:
    // Samples at times 0, 1, 2, … Throws std::out_of_range for no points.
    explicit NaturalCubicSpline(std::span<const Engine::Vector3> points);
    // Throws std::out_of_range for no samples left, or fewer times than points.
    NaturalCubicSpline(std::span<Engine::Vector3> points, std::span<float> times);

    // The piece between two samples with half second derivatives accel0 and accel1.
    static CubicSplineInterval3d CreateInterval(Engine::Vector3 point0, Engine::Vector3 point1,
                                                Engine::Vector3 accel0, Engine::Vector3 accel1,
                                                float t0, float t1);
};

class NaturalCubicSpline1 final : public PiecewiseSpline<CubicSplineInterval1d> {
public:
    // No samples give an empty spline. Throws std::out_of_range for fewer times than points.
    NaturalCubicSpline1(std::span<float> points, std::span<float> times);

    static CubicSplineInterval1d CreateInterval(float point0, float point1, float accel0,
                                                float accel1, float t0, float t1);
};

}  // namespace Vortil
