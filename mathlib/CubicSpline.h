// A curve through a polyline of 3-D points (world units) made of as few cubic Hermite
// pieces as maxError allows. Point k stands at time k, so the curve runs from 0 to
// n − 1. Each piece runs over a unit parameter, 0 at its start point and 1 at its end
// point, so it reaches its end point at its end time whatever the number of points it
// spans.
#pragma once

#include <span>

#include "engine/math/Vector3.h"
#include "mathlib/CubicSplineInterval.h"
#include "mathlib/PiecewiseSpline.h"

namespace Vortil {

class CubicSpline final : public PiecewiseSpline<CubicSplineInterval3d> {
public:
    // maxError is a distance in the points' units; a negative one gives one piece per
    // pair of neighbouring points. No points give one all-zero piece at time 0.
    CubicSpline(std::span<const Engine::Vector3> points, float maxError);

    // The Hermite piece from p0 at t0 to p1 at t1 with tangents v0 and v1 per time unit.
    static CubicSplineInterval3d CreateInterval(Engine::Vector3 p0, Engine::Vector3 p1,
                                                Engine::Vector3 v0, Engine::Vector3 v1, float t0,
                                                float t1);
};

}  // namespace Vortil
