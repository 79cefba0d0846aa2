/*
 * Names the frame phases and reduces their measured seconds to a sum, a longest phase or a text
 * table.
 */
#include "engine/scene/FramePhases.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

namespace Engine {

const char* FramePhaseName(FramePhase phase) {
    // Indexed by enum value, so the order must match FramePhase; a missing entry would be a null
    // pointer.
    static constexpr std::array<const char*, framePhaseCount> names = {
        "input",     "time",        "fixed steps", "start",        "update",
        "animation", "late update", "render",      "end of frame", "destruction"};
    return names[static_cast<std::size_t>(phase)];
}

double FramePhaseTimes::Total() const {
    return std::accumulate(seconds.begin(), seconds.end(), 0.0);
}

// On a tie the earliest phase wins.
FramePhase FramePhaseTimes::Longest() const {
    return static_cast<FramePhase>(std::max_element(seconds.begin(), seconds.end()) -
                                   seconds.begin());
}

std::string FramePhaseReport(const FramePhaseTimes& totals, long long frames) {
    // Turns summed seconds into mean milliseconds: 0.5 s over 100 frames gives 0.5 * 10 = 5 ms.
    // With no frames all rows print zero.
    const double perFrame = frames > 0 ? 1000.0 / static_cast<double>(frames) : 0.0;
    std::string out;
    for (std::size_t i = 0; i < framePhaseCount; ++i) {
        const auto phase = static_cast<FramePhase>(i);
        out += fmt::format("  {:<14}{:8.3f} ms\n", FramePhaseName(phase), totals[phase] * perFrame);
    }
    out += fmt::format("  {:<14}{:8.3f} ms\n", "frame", totals.Total() * perFrame);
    return out;
}

}  // namespace Engine
