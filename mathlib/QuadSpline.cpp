#include "mathlib/QuadSpline.h"

#include "mathlib/ErrorBoundedFit.h"

namespace Vortil {

using Engine::Vector3;

QuadSpline::QuadSpline(std::span<const Vector3> points, float maxError)
    : PiecewiseSpline(FitErrorBounded<QuadSplineInterval3d>(
          points, maxError, [](Vector3 p0, Vector3 p1, Vector3 v0, Vector3, float t0, float t1) {
              return CreateInterval(p0, p1, v0, t0, t1);
          })) {}

QuadSplineInterval3d QuadSpline::CreateInterval(Vector3 p0, Vector3 p1, Vector3 v0, float t0,
                                                float t1) {
    // Written for the unit parameter, as the cubic piece: the tangent per time unit scales
    // by the length h, so that a piece over several points keeps the tangent it was given.
    // For h = 1 this is p1 − v0 − p0, v0, p0.
    const float h = t1 - t0;
    return {p1 - v0 * h - p0, v0 * h, p0, t0, t1, t0, IntervalTime::Normalized};
}

}  // namespace Vortil
