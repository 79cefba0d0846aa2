// A B-spline curve through timed samples, written once for any sample type T (a float
// or a 3-D vector). The caller's samples become the control points, with order − 1
// copies in front and behind; the knots sit on the sample times (odd order) or halfway
// between them (even order), clamped so that an open curve starts at its first sample
// and ends at its last. Times in the caller's units; the order is the polynomial degree.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "mathlib/ISpline.h"
#include "mathlib/TextForm.h"

namespace Vortil {

template <typename T>
class BSplineBase : public ISpline<T> {
public:
    // `times` holds one non-decreasing time per sample; `loop` takes the lead-in and
    // lead-out copies from the other end of the samples instead of repeating the ends.
    // Throws std::out_of_range for no samples, fewer times than samples, or a looped
    // curve with fewer samples than its order; std::invalid_argument for a negative order.
    BSplineBase(std::span<const T> samples, std::span<const float> times, int order, bool loop);

    float BeginTime() const override { return knots_.empty() ? 0.0f : knots_.front(); }
    float EndTime() const override { return knots_.empty() ? 0.0f : knots_.back(); }
    // The number of knots, not of spans between them.
    int IntervalCount() const override { return static_cast<int>(knots_.size()); }

    // The curve at t, clamped to [BeginTime, EndTime]. Visits every control point.
    T Evaluate(float t) const override;
    // Samples from BeginTime by repeated addition of stepT while below EndTime, then
    // appends the exact end value.
    void Evaluate(std::vector<T>& outputPoints, float stepT) const override;

    // Basis function of control point j at the curve's order, and at degree p.
    float CalcBasis(int j, float t) const { return CalcBasis(j, order_, t); }
    float CalcBasis(int j, int p, float t) const;

    // Appends "Knots:" and one "<index> <knot>" line per knot.
    void DumpKnots(std::string& sb) const;

    const std::vector<T>& Points() const { return points_; }
    int Order() const { return order_; }
    const std::vector<float>& Knots() const { return knots_; }

protected:
    // Appends "Points:" and one "\t<index> <point>" line per control point, then the knots.
    template <typename WritePoint>
    std::string DumpText(WritePoint writePoint) const {
        std::string sb = "Points:\n";
        for (std::size_t i = 0; i < points_.size(); ++i)
            sb += fmt::format("\t{} {}\n", i, writePoint(points_[i]));
        DumpKnots(sb);
        sb.pop_back();  // one log entry, without a trailing line break
        return sb;
    }

private:
    float Basis(int j, int p, float t) const;

    std::vector<T> points_;
    int order_ = 0;
    std::vector<float> knots_;
};

template <typename T>
BSplineBase<T>::BSplineBase(std::span<const T> samples, std::span<const float> times, int order,
                            bool loop) {
    const int count = static_cast<int>(samples.size());
    if (count == 0) throw std::out_of_range("BSpline needs at least one sample");
    if (times.size() < samples.size()) throw std::out_of_range("BSpline needs a time per sample");
    if (order < 0) throw std::invalid_argument("BSpline order must be >= 0");

    order_ = count == 1 ? 0 : order;
    if (loop && count < order_)
        throw std::out_of_range("looped BSpline needs at least as many samples as its order");
    const int n = std::max(order_ - 1, 0);
    points_.resize(static_cast<std::size_t>(count + 2 * n));
    const int length = count + 2 * n + order_ + 1;
    knots_.resize(static_cast<std::size_t>(length));

    for (int i = 0; i < count; ++i) points_[n + i] = samples[i];

    const float first = times[0];
    const float last = times[count - 1];
    if (order_ % 2 == 1) {
        // Odd order: interior knots on the sample times.
        const int b = n + (order_ + 1) / 2;
        std::fill(knots_.begin(), knots_.begin() + b, first);
        for (int i = 0; i < count; ++i) knots_[b + i] = times[i];
        std::fill(knots_.end() - b, knots_.end(), last);
    } else {
        // Even order: interior knots halfway between neighbouring sample times.
        const int c = n + order_ / 2 + 1;
        std::fill(knots_.begin(), knots_.begin() + c, first);
        for (int i = 0; i + 1 < count; ++i) knots_[c + i] = (times[i] + times[i + 1]) * 0.5f;
        std::fill(knots_.end() - c, knots_.end(), last);
    }

    for (int i = 0; i < n; ++i) {
        if (loop) {
            points_[i] = samples[count - order_ + i];
            points_[n + count + i] = samples[i];
        } else {
            points_[i] = samples[0];
            points_[n + count + i] = samples[count - 1];
        }
    }
}

template <typename T>
float BSplineBase<T>::CalcBasis(int j, int p, float t) const {
    if (j < 0 || p < 0 || static_cast<std::size_t>(j) + p + 1 >= knots_.size())
        throw std::out_of_range("BSpline basis index out of range");
    return Basis(j, p, t);
}

// Cox–de Boor recursion, evaluated plainly; terms over an empty knot span count as 0.
template <typename T>
float BSplineBase<T>::Basis(int j, int p, float t) const {
    const std::vector<float>& k = knots_;
    if (t < k[j] || k[j + p + 1] < t) return 0.0f;
    if (p == 0) {
        if (k[j] <= t && t < k[j + 1]) return 1.0f;
        // The end time belongs to the last non-empty span. A one-sample curve has only
        // the empty span t0..t0, which still carries its single point.
        if (t == k[j + 1] && t == k.back() && (k[j] < k[j + 1] || points_.size() == 1))
            return 1.0f;
        return 0.0f;
    }
    float sum = 0.0f;
    if (k[j + p] != k[j]) sum += (t - k[j]) * Basis(j, p - 1, t) / (k[j + p] - k[j]);
    if (k[j + p + 1] != k[j + 1])
        sum += (k[j + p + 1] - t) * Basis(j + 1, p - 1, t) / (k[j + p + 1] - k[j + 1]);
    return sum;
}

template <typename T>
T BSplineBase<T>::Evaluate(float t) const {
    if (t < BeginTime()) t = BeginTime();
    if (t > EndTime()) t = EndTime();
    T sum{};
    for (std::size_t i = 0; i < points_.size(); ++i)
        sum += points_[i] * Basis(static_cast<int>(i), order_, t);
    return sum;
}

template <typename T>
void BSplineBase<T>::Evaluate(std::vector<T>& outputPoints, float stepT) const {
    if (!(stepT > 0.0f)) throw std::invalid_argument("stepT must > 0.");
    outputPoints.clear();
    const float end = EndTime();
    for (float t = BeginTime(); t < end;) {
        outputPoints.push_back(Evaluate(t));
        const float next = t + stepT;
        // A step below the rounding of t would never reach the end.
        if (!(next > t)) {
            outputPoints.clear();
            throw std::invalid_argument("stepT is too small to advance the time.");
        }
        t = next;
    }
    outputPoints.push_back(Evaluate(end));
}

template <typename T>
void BSplineBase<T>::DumpKnots(std::string& sb) const {
    sb += "Knots:\n";
    for (std::size_t i = 0; i < knots_.size(); ++i)
        sb += fmt::format("{} {}\n", i, TextForm::Default(knots_[i]));
}

}  // namespace Vortil
