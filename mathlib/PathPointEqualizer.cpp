/*
 * Walks the polyline with a cursor made of a segment index and the distance already covered on
 * that segment. Each round either moves the cursor within the segment or carries the rest of the
 * step over into later ones, then interpolates a point there. One counter covers both emitted
 * points and crossings, so the loop ends for any input.
 */
#include "mathlib/PathPointEqualizer.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"
#include "mathlib/TextForm.h"

namespace Vortil {
namespace {

constexpr int kStepLimit = 10000;

void LogTooLong(const char* which, int seg, int n, float pos, float stepLength, float need,
                float length) {
    const std::string message = std::string(which) + std::to_string(seg) + "/" +
                                std::to_string(n) + "\t " + TextForm::Default(pos) + "\t " +
                                TextForm::Default(stepLength) + "  --  " +
                                TextForm::Default(need) + " " + TextForm::Default(length);
    Engine::Debug::LogException(Engine::Exception(message));
}

}  // namespace

std::vector<Engine::Vector3> PathPointEqualizer::Equalize(std::span<const Engine::Vector3> points,
                                                          float stepLength) {
    const int n = static_cast<int>(points.size());
    std::vector<Engine::Vector3> output;
    if (n < 2) return output;

    output.push_back(points[0]);
    int seg = 0;
    float length = (points[1] - points[0]).magnitude();
    float pos = 0.0f;
    int steps = 1;
    for (;;) {
        float need = stepLength;
        // With segments of length 3 and 4 and a step of 5, the first step uses up 3 and lands 2
        // into the second segment. An exact hit on a corner crosses too, and leaves need at 0 on
        // the next segment.
        if (pos + need >= length) {
            // The next point lies at or past the end of this segment: cross into the
            // segment that holds it, skipping empty ones.
            do {
                if (++steps > kStepLimit) {
                    LogTooLong("TooLongPath(1) ", seg, n, pos, stepLength, need, length);
                    return output;
                }
                need -= length - pos;
                pos = 0.0f;
                ++seg;
                // No segment is left to measure, so length is stale here; the check after the loop
                // returns before it is used.
                if (seg + 1 >= n) break;
                length = (points[seg + 1] - points[seg]).magnitude();
            } while (need >= length);
        }
        if (seg + 1 >= n) return output;

        pos += need;
        const float f = Engine::Mathf::Clamp01(pos / length);
        output.push_back(points[seg] + (points[seg + 1] - points[seg]) * f);
        if (++steps > kStepLimit) {
            LogTooLong("TooLongPath(0) ", seg, n, pos, stepLength, need, length);
            return output;
        }
    }
}

}  // namespace Vortil
