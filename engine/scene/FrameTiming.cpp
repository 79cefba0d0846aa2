#include "engine/scene/FrameTiming.h"

#include <algorithm>

namespace Engine {

FrameTiming AdvanceFrame(TimeState& state, const TimeSettings& settings, double realDelta) {
    FrameTiming out;
    realDelta = std::max(0.0, realDelta);
    out.unscaledDeltaTime = realDelta;
    out.deltaTime = std::min(realDelta, settings.maximumDeltaTime) * std::max(0.0, settings.timeScale);
    state.unscaledTime += realDelta;
    state.time += out.deltaTime;

    // Fixed time is counted in whole steps so that it never drifts from n * fixedDeltaTime.
    // The tolerance keeps a frame that lands exactly on a step boundary from missing it.
    if (settings.fixedDeltaTime > 0) {
        constexpr double kTolerance = 1e-9;
        while (static_cast<double>(state.fixedSteps + 1) * settings.fixedDeltaTime <= state.time + kTolerance) {
            ++state.fixedSteps;
            ++out.fixedSteps;
        }
        state.fixedTime = static_cast<double>(state.fixedSteps) * settings.fixedDeltaTime;
    }

    if (out.fixedSteps > 0) {
        out.fixedUnscaledDeltaTime =
            (state.unscaledTime - state.realTimeAtLastFixed) / out.fixedSteps;
        state.realTimeAtLastFixed = state.unscaledTime;
    } else if (settings.timeScale > 0) {
        out.fixedRealTimeCatchUp = true;
        out.fixedRealTimeWithoutStep = state.unscaledTime - state.realTimeAtLastFixed;
        state.realTimeAtLastFixed = state.unscaledTime;
    }
    return out;
}

}  // namespace Engine
