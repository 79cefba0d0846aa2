/*
 * Answers timing queries from the current world's settings and clock state, narrowing to float
 * except in the double variants. During a fixed step, deltaTime, unscaledDeltaTime and time switch
 * to the step's own values, so code called from either phase can use the same names. Setters clamp
 * before they store.
 */
#include "engine/scene/Time.h"

#include <algorithm>
#include <chrono>

#include "engine/scene/World.h"

namespace Engine {

namespace {
World& W() { return World::Current(); }
}

float Time::deltaTime() {
    World& w = W();
    // With a step of 0.02 at 60 frames a second and time scale 1, this reads 0.02 inside a fixed
    // step and about 0.0167 outside.
    return static_cast<float>(w.inFixedTimeStep() ? w.timeSettings().fixedDeltaTime : w.frameTiming().deltaTime);
}
float Time::unscaledDeltaTime() {
    World& w = W();
    return static_cast<float>(w.inFixedTimeStep() ? w.fixedUnscaledDeltaTime() : w.frameTiming().unscaledDeltaTime);
}
float Time::fixedDeltaTime() { return static_cast<float>(W().timeSettings().fixedDeltaTime); }
// Fixed steps run until they catch up with scaled time, which a step of zero could never do.
void Time::SetFixedDeltaTime(float seconds) { W().timeSettings().fixedDeltaTime = std::max(1e-4f, seconds); }
float Time::fixedUnscaledDeltaTime() { return static_cast<float>(W().fixedUnscaledDeltaTime()); }
float Time::maximumDeltaTime() { return static_cast<float>(W().timeSettings().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float seconds) { W().timeSettings().maximumDeltaTime = std::max(0.f, seconds); }
float Time::timeScale() { return static_cast<float>(W().timeSettings().timeScale); }
// Zero is allowed and halts scaled time; negative values become zero, so it cannot run backwards.
void Time::SetTimeScale(float scale) { W().timeSettings().timeScale = std::max(0.f, scale); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    World& w = W();
    return w.inFixedTimeStep() ? w.Tasks().clock().fixedTime : w.timeState().time;
}
float Time::unscaledTime() { return static_cast<float>(W().timeState().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(W().timeState().fixedTime); }
long long Time::frameCount() { return W().frameCount(); }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
    // On the virtual clock real time is the clock's own, so runs repeat exactly.
    if (World* w = World::CurrentOrNull()) return w->timeState().unscaledTime;
    // Set by the first call made without a world, which therefore returns about 0.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
bool Time::inFixedTimeStep() { return W().inFixedTimeStep(); }

}  // namespace Engine
