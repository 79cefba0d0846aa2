// The vibration operations the game uses for touch feedback. The system service
// implements them over the device's vibrator, honouring the player's switch.
#pragma once

namespace Vortil::HyperCasual {

class IVibrator {
public:
    virtual ~IVibrator() = default;

    // The device reported a vibrator.
    virtual bool HasVibrator() const = 0;
    // The player's vibration switch.
    virtual bool VibrationEnabled() const = 0;
    virtual void SetEnableVibration(bool enabled) = 0;
    virtual void VibrateWeak() = 0;
    virtual void VibrateStrong() = 0;
};

}  // namespace Vortil::HyperCasual
