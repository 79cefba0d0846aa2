// One cubic piece of a spline: a3·s³ + a2·s² + a1·s + a0, valid from t0 to t1, where s is
// the local time t − t0 (natural splines) or the normalised time (t − t0) / (t1 − t0)
// (error-bounded splines fitted over a unit parameter). CubicSplineInterval3d carries
// 3-D vectors in world units, CubicSplineInterval1d floats. No clamping: outside t0..t1
// the polynomial is extrapolated.
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "mathlib/ISplineInterval.h"
#include "mathlib/TextForm.h"

namespace Vortil {

template <typename T>
struct CubicSplineInterval {
    using Value = T;

    T a3{};  // cubic coefficient
    T a2{};  // quadratic coefficient
    T a1{};  // linear coefficient
    T a0{};  // the value at t0
    float t0 = 0.0f;
    float t1 = 0.0f;
    IntervalTime timing = IntervalTime::Local;

    constexpr CubicSplineInterval() = default;
    constexpr CubicSplineInterval(T a3_, T a2_, T a1_, T a0_, float t0_, float t1_,
                                  IntervalTime timing_ = IntervalTime::Local)
        : a3(a3_), a2(a2_), a1(a1_), a0(a0_), t0(t0_), t1(t1_), timing(timing_) {}
    // The constant piece p at time t.
    constexpr CubicSplineInterval(T p, float t) : a0(p), t0(t), t1(t) {}

    float BeginT() const { return t0; }
    float EndT() const { return t1; }

    T Evaluate(float t) const {
        const float s = IntervalParameter(timing, t, t0, t0, t1);
        return ((a3 * s + a2) * s + a1) * s + a0;
    }

    // The derivative over time.
    T EvaluateDerivative(float t) const {
        const float s = IntervalParameter(timing, t, t0, t0, t1);
        return ((a3 * 3.0f * s + a2 * 2.0f) * s + a1) / IntervalParameterSpan(timing, t0, t1);
    }

    // "t0-t1 a3t^3 + a2t^2 + a1t + a0", times with one decimal, coefficients with three.
    std::string ToString() const {
        return TextForm::Fixed(t0, 1) + "-" + TextForm::Fixed(t1, 1) + " " +
               TextForm::Fixed(a3, 3) + "t^3 + " + TextForm::Fixed(a2, 3) + "t^2 + " +
               TextForm::Fixed(a1, 3) + "t + " + TextForm::Fixed(a0, 3);
    }
};

using CubicSplineInterval3d = CubicSplineInterval<Engine::Vector3>;
using CubicSplineInterval1d = CubicSplineInterval<float>;

}  // namespace Vortil
