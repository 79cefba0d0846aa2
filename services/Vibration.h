// The bridge from the vibration service to the phone's system vibrator, reached through
// the engine's platform bridge (engine/core/PlatformBridge.h). On a phone the vibrator
// and the application context are looked up once, on first use; a failure there is
// logged once and every later call does nothing. Off a phone nothing is looked up, the
// calls do nothing and HasVibrator answers false; Vibrate() always goes to the engine's
// default vibration. Durations in milliseconds. Main thread only.
#pragma once

#include <cstdint>
#include <span>

class Vibration {
public:
    Vibration() = delete;

    // The engine's default vibration, on every platform.
    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    // A pattern of off/on lengths; `repeat` is the index to loop from, or -1 for once.
    static void Vibrate(std::span<const std::int64_t> pattern, int repeat);
    static bool HasVibrator();
    static void Cancel();

    // Haptic styles of another phone platform; nothing on this one.
    static void VibratePop() {}
    static void VibratePeek() {}
    static void VibrateNope() {}
    static void VibrateOldShort() {}

    // Drops the looked-up vibrator and context, so the next call looks them up again
    // through the bridge then installed (tests).
    static void ResetForTests();

private:
    static bool IsOnMobile();
};
