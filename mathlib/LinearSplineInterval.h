// One linear piece of a spline: a1·s + a0 with s = t − t0, valid from t0 to t1.
// LinearSplineInterval3d carries 3-D vectors in world units, LinearSplineInterval1d
// floats. Outside t0..t1 the line is extrapolated.
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "mathlib/TextForm.h"

namespace Vortil {

template <typename T>
struct LinearSplineInterval {
    using Value = T;

    T a1{};
    T a0{};  // the value at t0
    float t0 = 0.0f;
    float t1 = 0.0f;

    constexpr LinearSplineInterval() = default;
    constexpr LinearSplineInterval(T a1_, T a0_, float t0_, float t1_)
        : a1(a1_), a0(a0_), t0(t0_), t1(t1_) {}
    // The constant piece p at time t.
    constexpr LinearSplineInterval(T p, float t) : a0(p), t0(t), t1(t) {}

    float BeginT() const { return t0; }
    float EndT() const { return t1; }
    T Evaluate(float t) const { return a1 * (t - t0) + a0; }
    T EvaluateDerivative(float) const { return a1; }

    // "t0-t1 a1t + a0", times with one decimal, coefficients with three.
    std::string ToString() const {
        return TextForm::Fixed(t0, 1) + "-" + TextForm::Fixed(t1, 1) + " " +
               TextForm::Fixed(a1, 3) + "t + " + TextForm::Fixed(a0, 3);
    }
};

using LinearSplineInterval3d = LinearSplineInterval<Engine::Vector3>;
using LinearSplineInterval1d = LinearSplineInterval<float>;

}  // namespace Vortil
