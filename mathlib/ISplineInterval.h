// One polynomial piece of a spline, valid from BeginT to EndT. A piece evaluates on
// local time (s = t − its start) or, for pieces fitted over a unit parameter, on the
// normalised time s / (EndT − BeginT), so that it reaches its end value at its end time.
#pragma once

#include <concepts>
#include <string>

namespace Vortil {

enum class IntervalTime {
    Local,       // s = t − start, in the spline's time units
    Normalized,  // s = (t − start) / (EndT − BeginT): 0 at the start, 1 at the end
};

// What SplineUtility needs of a piece whose values are of type T.
template <typename I, typename T>
concept ISplineInterval = requires(const I& piece, float t) {
    { piece.BeginT() } -> std::convertible_to<float>;
    { piece.EndT() } -> std::convertible_to<float>;
    { piece.Evaluate(t) } -> std::convertible_to<T>;
    { piece.EvaluateDerivative(t) } -> std::convertible_to<T>;
    { piece.ToString() } -> std::convertible_to<std::string>;
};

// The parameter of a piece starting at `origin` and spanning begin..end at time t.
inline float IntervalParameter(IntervalTime timing, float t, float origin, float begin,
                               float end) {
    const float s = t - origin;
    // A piece of no length has nothing to normalise; its polynomial is constant in use.
    if (timing == IntervalTime::Normalized && end > begin) return s / (end - begin);
    return s;
}

// What a derivative over the parameter is divided by to make it one over time.
inline float IntervalParameterSpan(IntervalTime timing, float begin, float end) {
    if (timing == IntervalTime::Normalized && end > begin) return end - begin;
    return 1.0f;
}

}  // namespace Vortil
