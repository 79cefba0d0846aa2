// A curve through a polyline of 3-D points (world units) made of as few quadratic pieces
// as maxError allows. Point k stands at time k, so the curve runs from 0 to n − 1. Each
// piece starts at its start point with the tangent there and runs over a unit parameter,
// reaching its end point at its end time.
#pragma once

#include <span>

#include "engine/math/Vector3.h"
#include "mathlib/PiecewiseSpline.h"
#include "mathlib/QuadSplineInterval.h"

namespace Vortil {

class QuadSpline final : public PiecewiseSpline<QuadSplineInterval3d> {
public:
    // maxError is a distance in the points' units; a negative one gives one piece per
    // pair of neighbouring points. No points give one all-zero piece at time 0.
    QuadSpline(std::span<const Engine::Vector3> points, float maxError);

    // The quadratic through p0 at t0 with tangent v0 (per unit of parameter) that
    // reaches p1 at t1.
    static QuadSplineInterval3d CreateInterval(Engine::Vector3 p0, Engine::Vector3 p1,
                                               Engine::Vector3 v0, float t0, float t1);
};

}  // namespace Vortil
