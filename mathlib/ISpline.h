// The library's spline interface: a curve over time, from BeginTime to EndTime, built
// from IntervalCount pieces (or knots, for B-splines). ISpline1d carries floats, ISpline3d
// 3-D vectors in world units. Times are in the caller's units (seconds, or point indices).
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace Vortil {

template <typename T>
class ISpline {
public:
    virtual ~ISpline() = default;

    virtual float BeginTime() const = 0;
    virtual float EndTime() const = 0;
    virtual int IntervalCount() const = 0;
    virtual T Evaluate(float t) const = 0;
    // Samples the curve at a fixed time step into `outputPoints`, which it first clears.
    // Throws std::invalid_argument "stepT must > 0." for a step that is not positive.
    virtual void Evaluate(std::vector<T>& outputPoints, float stepT) const = 0;
    // Writes the curve's description to the debug log as one entry.
    virtual void Dump() const = 0;
};

using ISpline1d = ISpline<float>;
using ISpline3d = ISpline<Engine::Vector3>;

}  // namespace Vortil
