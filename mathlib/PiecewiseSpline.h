// A spline stored as a list of pieces in time order, evaluated, sampled and dumped
// through SplineUtility. The base of the natural and the error-bounded splines.
#pragma once

#include <utility>
#include <vector>

#include "mathlib/ISpline.h"
#include "mathlib/SplineUtility.h"

namespace Vortil {

template <typename I>
class PiecewiseSpline : public ISpline<typename I::Value> {
public:
    using Value = typename I::Value;

    // t0 of the first piece, 0 when there is none.
    float BeginTime() const override { return intervals_.empty() ? 0.0f : intervals_.front().BeginT(); }
    // t1 of the last piece, 0 when there is none.
    float EndTime() const override { return intervals_.empty() ? 0.0f : intervals_.back().EndT(); }
    int IntervalCount() const override { return static_cast<int>(intervals_.size()); }
    Value Evaluate(float t) const override { return SplineUtility::Evaluate(intervals_, t); }
    void Evaluate(std::vector<Value>& outputPoints, float stepT) const override {
        SplineUtility::Evaluate(intervals_, outputPoints, stepT);
    }
    void Dump() const override { SplineUtility::Dump(intervals_); }

    const std::vector<I>& Intervals() const { return intervals_; }

protected:
    PiecewiseSpline() = default;
    explicit PiecewiseSpline(std::vector<I> intervals) : intervals_(std::move(intervals)) {}

    std::vector<I> intervals_;
};

}  // namespace Vortil
