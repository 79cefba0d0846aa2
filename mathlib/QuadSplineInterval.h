// One quadratic piece of a spline: a2·s² + a1·s + a0, valid from t0 to t1, where s is
// t − tCenter (local time) or (t − tCenter) / (t1 − t0) (normalised time, for pieces
// fitted over a unit parameter). QuadSplineInterval3d carries 3-D vectors in world
// units, QuadSplineInterval1d floats. Outside t0..t1 the polynomial is extrapolated.
#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "mathlib/ISplineInterval.h"
#include "mathlib/TextForm.h"

namespace Vortil {

template <typename T>
struct QuadSplineInterval {
    using Value = T;

    T a2{};
    T a1{};
    T a0{};  // the value at tCenter
    float t0 = 0.0f;
    float t1 = 0.0f;
    float tCenter = 0.0f;
    IntervalTime timing = IntervalTime::Local;

    constexpr QuadSplineInterval() = default;
    constexpr QuadSplineInterval(T a2_, T a1_, T a0_, float t0_, float t1_, float tCenter_,
                                 IntervalTime timing_ = IntervalTime::Local)
        : a2(a2_), a1(a1_), a0(a0_), t0(t0_), t1(t1_), tCenter(tCenter_), timing(timing_) {}
    // The constant piece p at time t.
    constexpr QuadSplineInterval(T p, float t) : a0(p), t0(t), t1(t), tCenter(t) {}

    float BeginT() const { return t0; }
    float EndT() const { return t1; }

    T Evaluate(float t) const {
        const float s = IntervalParameter(timing, t, tCenter, t0, t1);
        return (a2 * s + a1) * s + a0;
    }

    // The derivative over time.
    T EvaluateDerivative(float t) const {
        const float s = IntervalParameter(timing, t, tCenter, t0, t1);
        return (a2 * 2.0f * s + a1) / IntervalParameterSpan(timing, t0, t1);
    }

    // "t0-t1 a2t^2 + a1t + a0", times with one decimal, coefficients with three.
    std::string ToString() const {
        return TextForm::Fixed(t0, 1) + "-" + TextForm::Fixed(t1, 1) + " " +
               TextForm::Fixed(a2, 3) + "t^2 + " + TextForm::Fixed(a1, 3) + "t + " +
               TextForm::Fixed(a0, 3);
    }
};

using QuadSplineInterval3d = QuadSplineInterval<Engine::Vector3>;
using QuadSplineInterval1d = QuadSplineInterval<float>;

}  // namespace Vortil
