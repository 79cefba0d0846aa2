// Operations shared by every spline made of pieces (cubic, quadratic, linear): value at
// a time, fixed-step sampling, the log dump, and the largest distance between a piece
// and the points it skips. Times in the spline's units; distances in the points' units.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/math/Vector3.h"
#include "mathlib/ISplineInterval.h"

namespace Vortil {

struct SplineUtility {
    // The value at t from the last piece that starts at or before t. Before the first
    // piece the first piece is evaluated at time 0; past the end, the end value.
    // Throws std::out_of_range when there are no pieces.
    template <typename I>
        requires ISplineInterval<I, typename I::Value>
    static typename I::Value Evaluate(const std::vector<I>& intervals, float t) {
        if (intervals.empty()) throw std::out_of_range("spline has no intervals");
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            if (intervals[i].BeginT() > t) {
                if (i == 0) return intervals[0].Evaluate(0.0f);
                return intervals[i - 1].Evaluate(t);
            }
        }
        const I& last = intervals.back();
        if (t > last.EndT()) t = last.EndT();
        return last.Evaluate(t);
    }

    // Samples at t = 0, stepT, 2·stepT, … (repeated addition) while t is not past the
    // last piece's end. Sampling starts at 0 whatever the first piece's start, and the
    // exact end is included only when the additions land on it.
    template <typename I>
        requires ISplineInterval<I, typename I::Value>
    static void Evaluate(const std::vector<I>& intervals, std::vector<typename I::Value>& outputPoints,
                         float stepT) {
        if (!(stepT > 0.0f)) throw std::invalid_argument("stepT must > 0.");
        outputPoints.clear();
        if (intervals.empty()) return;
        const float end = intervals.back().EndT();
        std::size_t index = 0;
        for (float t = 0.0f; t <= end;) {
            while (index + 1 < intervals.size() && intervals[index].EndT() < t) ++index;
            outputPoints.push_back(intervals[index].Evaluate(t));
            const float next = t + stepT;
            // A step below the rounding of t would never reach the end.
            if (!(next > t)) {
                outputPoints.clear();
                throw std::invalid_argument("stepT is too small to advance the time.");
            }
            t = next;
        }
    }

    // Logs one "<index>\t <piece>" line per piece, as one entry.
    template <typename I>
        requires ISplineInterval<I, typename I::Value>
    static void Dump(const std::vector<I>& intervals) {
        std::string text;
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            if (i > 0) text += "\n";
            text += std::to_string(i) + "\t " + intervals[i].ToString();
        }
        Engine::Debug::Log(text);
    }

    // The largest distance between the piece at time k and point k, over the indices k
    // strictly between beginIndex and endIndex; 0 when there is none.
    // Throws std::out_of_range when those indices are not all in `points`.
    template <typename I>
        requires ISplineInterval<I, Engine::Vector3>
    static float EvaluateMaxError(const I& interval, std::span<const Engine::Vector3> points,
                                  int beginIndex, int endIndex) {
        return MaxError(interval, points, beginIndex, endIndex,
                        [](const Engine::Vector3& a, const Engine::Vector3& b) {
                            return (a - b).magnitude();
                        });
    }

    template <typename I>
        requires ISplineInterval<I, float>
    static float EvaluateMaxError(const I& interval, std::span<const float> points, int beginIndex,
                                  int endIndex) {
        return MaxError(interval, points, beginIndex, endIndex,
                        [](float a, float b) { return std::abs(a - b); });
    }

private:
    template <typename I, typename T, typename Distance>
    static float MaxError(const I& interval, std::span<const T> points, int beginIndex,
                          int endIndex, Distance distance) {
        if (endIndex - beginIndex < 2) return 0.0f;
        if (beginIndex + 1 < 0 || static_cast<std::size_t>(endIndex - 1) >= points.size())
            throw std::out_of_range("EvaluateMaxError index out of range");
        float maxError = 0.0f;
        for (int k = beginIndex + 1; k < endIndex; ++k) {
            const float error = distance(interval.Evaluate(static_cast<float>(k)), points[k]);
            if (error > maxError) maxError = error;
        }
        return maxError;
    }
};

}  // namespace Vortil
