// The engine's default vibration: a short buzz where the device can give one. On the
// desktop that is a rumble of the first attached game controller (through SDL); with no
// controller, or no vibrating hardware at all, it does nothing. Tests replace it with a
// hook to see the calls. Main thread only.
#pragma once

#include <functional>

namespace Engine {

class DefaultVibration {
public:
    DefaultVibration() = delete;

    // How long the default buzz lasts, in milliseconds.
    static constexpr int DurationMilliseconds = 400;

    // Buzzes once; returns whether any hardware was asked to.
    static bool Vibrate();

    // Replaces the hardware path (tests); an empty function restores it.
    static void SetHook(std::function<bool()> hook);
};

}  // namespace Engine
