// A B-spline over scalar samples (see BSplineBase).
#pragma once

#include <span>

#include "mathlib/BSplineBase.h"

namespace Vortil {

class BSpline1d final : public BSplineBase<float> {
public:
    BSpline1d(std::span<const float> points, std::span<const float> times, int order, bool loop)
        : BSplineBase<float>(points, times, order, loop) {}

    // Logs the control points and the knots, in the default float text form.
    void Dump() const override;
};

}  // namespace Vortil
