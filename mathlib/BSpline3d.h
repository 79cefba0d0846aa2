// A B-spline over 3-D vector samples in world units (see BSplineBase). The blade trail
// builds two of these every frame.
#pragma once

#include <span>

#include "engine/math/Vector3.h"
#include "mathlib/BSplineBase.h"

namespace Vortil {

class BSpline3d final : public BSplineBase<Engine::Vector3> {
public:
    BSpline3d(std::span<const Engine::Vector3> points, std::span<const float> times, int order,
              bool loop)
        : BSplineBase<Engine::Vector3>(points, times, order, loop) {}

    // Logs the control points as "(x, y, z)" with two decimals, and the knots.
    void Dump() const override;
};

}  // namespace Vortil
