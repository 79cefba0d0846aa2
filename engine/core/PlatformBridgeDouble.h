// A phone for tests: a platform bridge that answers like a phone's vibration classes —
// the player's current activity, its system services ("vibrator" by name, the context's
// VIBRATOR_SERVICE constant), the application context, and a vibrator that records
// hasVibrator, vibrate and cancel. It can play a phone without a vibrator, one with no
// running activity, and one whose vibrator throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/PlatformBridge.h"

namespace Engine {

class PlatformBridgeDouble final : public PlatformBridge {
public:
    PlatformBridgeDouble();
    ~PlatformBridgeDouble() override;

    void SetHasVibrator(bool has);
    // The activity field reads as null.
    void SetNoActivity(bool none) { noActivity_ = none; }
    // The vibrator's vibrate and cancel throw PlatformBridgeError with this message.
    void SetVibratorFails(bool fails);

    PlatformValue GetStatic(std::string_view className, std::string_view field) override;

    // Every platform call in order: "getStatic <class>.<field>", "<Class>.<method>(<args>)"
    // with arguments written plainly ("vibrate(20)", "vibrate([0, 10], -1)").
    const std::vector<std::string>& Calls() const;
    // Only the vibrator's calls ("vibrate(20)", "cancel()", "hasVibrator()").
    std::vector<std::string> VibratorCalls() const;
    void ClearCalls();

    struct State;

private:
    std::shared_ptr<State> state_;
    bool noActivity_ = false;
};

}  // namespace Engine
