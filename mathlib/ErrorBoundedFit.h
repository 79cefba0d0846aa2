// The fit shared by CubicSpline and QuadSpline: pieces over a polyline whose point k
// stands at time k. Each piece is stretched over as many following points as possible
// while every point it skips stays within maxError of it; the next piece starts at the
// last point the previous one reached. Tangents come from central differences, with
// mirrored neighbours at the ends.
#pragma once

#include <climits>
#include <span>
#include <stdexcept>
#include <vector>

#include "engine/math/Vector3.h"
#include "mathlib/SplineUtility.h"

namespace Vortil {

// makeCandidate(p0, p1, v0, v1, t0, t1) builds the piece from p0 at t0 to p1 at t1.
template <typename I, typename MakeCandidate>
std::vector<I> FitErrorBounded(std::span<const Engine::Vector3> p, float maxError,
                               MakeCandidate makeCandidate) {
    using Engine::Vector3;
    std::vector<I> intervals;
    const int n = static_cast<int>(p.size());
    if (n == 1) {
        intervals.push_back(I(p[0], 0.0f));
        return intervals;
    }

    int start = 0;
    int end = 1;
    int accepted = INT_MIN;
    int mark = accepted;
    I last{};
    for (;;) {
        if (end >= n) {
            // No points at all leave the all-zero piece.
            if (!(mark >= n - 1)) intervals.push_back(last);
            return intervals;
        }
        const Vector3 prev = start == 0 ? p[0] * 2.0f - p[1] : p[start - 1];
        const Vector3 next = end + 1 == n ? p[n - 1] * 2.0f - p[n - 2] : p[end + 1];
        const Vector3 v0 = (p[start + 1] - prev) * 0.5f;
        const Vector3 v1 = (next - p[end - 1]) * 0.5f;
        const I candidate = makeCandidate(p[start], p[end], v0, v1, static_cast<float>(start),
                                          static_cast<float>(end));

        // A candidate that skips no point is always accepted, so every pass advances.
        if (end > start + 1 && SplineUtility::EvaluateMaxError(candidate, p, start, end) > maxError) {
            intervals.push_back(last);
            if (accepted <= start) throw std::logic_error("馬鹿な!!進んでない!! ");
            start = accepted;
            mark = accepted;
        } else {
            last = candidate;
            accepted = end;
            ++end;
        }
    }
}

}  // namespace Vortil
