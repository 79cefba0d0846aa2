// The platform bridge of the web build: a phone's browser has no platform classes, so
// this bridge answers the few look-ups the services make with objects of its own that
// turn them into the browser's calls. Today that is the vibrator: its durations and
// patterns become the browser's vibration patterns (vibrate for, pause for, …; an empty
// pattern or 0 stops), handed to `vibrate`; `hasVibrator` answers from `supported`.
// Anything else is refused with PlatformBridgeError. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/PlatformBridge.h"

namespace Engine {

class BrowserPlatformBridge final : public PlatformBridge {
public:
    using Vibrate = std::function<void(const std::vector<std::int64_t>& pattern)>;

    BrowserPlatformBridge(Vibrate vibrate, bool supported);
    PlatformValue GetStatic(std::string_view className, std::string_view field) override;

private:
    std::shared_ptr<PlatformObject> activity_;
};

}  // namespace Engine
