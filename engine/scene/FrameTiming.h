// The frame loop's time arithmetic as a pure calculation: one frame's real step in,
// the scaled step and the number of fixed steps out. Seconds throughout.
#pragma once

namespace Engine {

struct TimeSettings {
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1.0;
};

// Clock readings carried from frame to frame.
struct TimeState {
    double time = 0;           // scaled game time at the start of the current frame
    double unscaledTime = 0;   // real time, uncapped
    double fixedTime = 0;      // scaled time reached by the fixed steps
    long long fixedSteps = 0;  // fixed steps taken so far
    double realTimeAtLastFixed = 0;  // real time already handed to the fixed step's real-time work
};

struct FrameTiming {
    double unscaledDeltaTime = 0;  // the real step, uncapped
    double deltaTime = 0;          // the real step capped at maximumDeltaTime, times timeScale
    int fixedSteps = 0;            // fixed steps that run in this frame
    // With fixed steps: the real time each of them stands for, an equal share of the real
    // time since the last frame that had any (or since the last catch-up below).
    double fixedUnscaledDeltaTime = 0;
    // Without fixed steps at a time scale above 0 (deep slow motion, where fixed steps come
    // seconds of real time apart): the real time the fixed step's real-time work takes in
    // this frame, so that a slow-down written into the time scale keeps pace with the clock.
    bool fixedRealTimeCatchUp = false;
    double fixedRealTimeWithoutStep = 0;
};

// Advances `state` by one frame of `realDelta` seconds and tells what the frame runs.
// Fixed steps run while the fixed time lags the scaled time; none run at time scale 0.
// Real time given to the fixed step's real-time work is counted from
// `state.realTimeAtLastFixed`; at time scale 0 it is held until fixed steps run again.
FrameTiming AdvanceFrame(TimeState& state, const TimeSettings& settings, double realDelta);

}  // namespace Engine
