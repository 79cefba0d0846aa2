#include "mathlib/CubicSpline.h"

#include "mathlib/ErrorBoundedFit.h"

namespace Vortil {

using Engine::Vector3;

CubicSpline::CubicSpline(std::span<const Vector3> points, float maxError)
    : PiecewiseSpline(FitErrorBounded<CubicSplineInterval3d>(points, maxError, &CreateInterval)) {}

CubicSplineInterval3d CubicSpline::CreateInterval(Vector3 p0, Vector3 p1, Vector3 v0, Vector3 v1,
                                                  float t0, float t1) {
    // Written for the unit parameter: the tangents per time unit scale by the length h.
    const float h = t1 - t0;
    return {(p0 - p1) * 2.0f + (v0 + v1) * h,
            (p1 - p0) * 3.0f - v0 * 2.0f * h - v1 * h,
            v0 * h,
            p0,
            t0,
            t1,
            IntervalTime::Normalized};
}

}  // namespace Vortil
