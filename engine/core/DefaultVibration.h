// The engine's default vibration: a short buzz where the device can give one. On the
// desktop that is a rumble of the first attached game controller that can rumble
// (through SDL); with no such controller it does nothing. Tests replace the hardware with
// hooks to see the calls. Main thread only.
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
    // Whether there is hardware to buzz (a controller that can rumble).
    static bool IsSupported();

    // Replace the hardware (tests): `vibrate` runs instead of the rumble, `supported`
    // answers IsSupported. Empty functions restore the hardware path.
    static void SetHooks(std::function<bool()> vibrate, std::function<bool()> supported);
};

}  // namespace Engine
