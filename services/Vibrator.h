// The process-wide vibration object below the system service: the lengths of a weak and
// a strong vibration (milliseconds) and whether the device has a vibrator, asked once
// when the shared instance is made. It does not look at the player's switch or at
// Enabled — the system service checks the switch; a device without a vibrator simply
// ignores the request. A failing platform call is logged and handed to onError.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>

namespace Vortil::HyperCasual {

class Vibrator {
public:
    using ErrorHandler = std::function<void(const std::exception&)>;

    // The shared instance, made on first access.
    static Vibrator& Instance();
    // Forgets the shared instance, so the next access asks the device again (tests).
    static void ResetInstance();

    bool Enabled() const { return enabled; }
    int AndroidWeakDuration() const { return androidWeakDuration; }
    void SetAndroidWeakDuration(int milliseconds) { androidWeakDuration = milliseconds; }
    int AndroidStrongDuration() const { return androidStrongDuration; }
    void SetAndroidStrongDuration(int milliseconds) { androidStrongDuration = milliseconds; }
    bool IosOldVibratorReplacementEnabled() const { return iosOldVibratorReplacementEnabled; }
    void SetIosOldVibratorReplacementEnabled(bool enabled) {
        iosOldVibratorReplacementEnabled = enabled;
    }
    bool IosHasOldVibrator() const { return iosHasOldVibrator; }
    void SetOnError(ErrorHandler handler) { onError = std::move(handler); }

    void VibrateWeak();
    void VibrateStrong();
    // The platform's default vibration.
    void VibrateDefault();
    // The engine's default vibration where the platform reports vibration support.
    void VibrateEngineDefault();

private:
    Vibrator();
    void OnError(const std::exception& e);

    bool enabled = false;
    int androidWeakDuration = 20;
    int androidStrongDuration = 50;
    bool iosOldVibratorReplacementEnabled = false;
    ErrorHandler onError;
    std::array<std::int64_t, 6> androidWeak3Pattern{};
    bool iosHasOldVibrator = false;
};

}  // namespace Vortil::HyperCasual
