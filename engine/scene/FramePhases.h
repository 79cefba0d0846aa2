// The phases of one frame, in the order the world runs them, and how long each took by
// the steady clock (real seconds, whatever the world's clock is). Read by the frame-rate
// overlay and by --timings; never by the simulation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine {

enum class FramePhase : std::uint8_t {
    Input,        // systems' input poll, background completions
    Time,         // the clock advances, fixed steps are counted
    FixedSteps,   // FixedUpdate, fixed awaiters, routines and tweens, physics
    Start,        // Start of components that have not started
    Update,       // Update, then awaiters, routines and tweens of the frame
    Animation,    // animators, trails and particle effects
    LateUpdate,   // LateUpdate
    Render,       // canvases laid out, the frame drawn
    EndOfFrame,   // end-of-frame awaiters, sound, the frame shown
    Destruction,  // deferred destruction
};
inline constexpr std::size_t framePhaseCount = 10;

const char* FramePhaseName(FramePhase phase);

struct FramePhaseTimes {
    std::array<double, framePhaseCount> seconds{};

    double& operator[](FramePhase phase) { return seconds[static_cast<std::size_t>(phase)]; }
    double operator[](FramePhase phase) const { return seconds[static_cast<std::size_t>(phase)]; }
    double Total() const;
    // The phase that took longest.
    FramePhase Longest() const;
};

// For --timings: each phase's mean milliseconds a frame over `frames` frames, one line a
// phase ("  <name>  <ms> ms"), then the sum.
std::string FramePhaseReport(const FramePhaseTimes& totals, long long frames);

}  // namespace Engine
