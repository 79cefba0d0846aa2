/*
 * Answers a few Android-style look-ups with objects that drive the browser's vibration. A caller
 * gets the activity from GetStatic, asks it for the vibrator service, and calls methods on the
 * object it receives. Vibrator translates those calls into patterns for the callback given to the
 * bridge's constructor. Unsupported fields and methods throw, while an unknown service yields an
 * empty value.
 */
#include "engine/core/BrowserPlatformBridge.h"

#include <string>

namespace Engine {

namespace {

// GetStatic hands this name out and Activity compares against it, so both must use the same
// constant.
constexpr const char* kVibratorService = "vibrator";

// Returns the exception so that call sites can write `throw Refused(...)`, which visibly ends the
// path.
PlatformBridgeError Refused(const std::string& what) {
    return PlatformBridgeError("the browser has no " + what);
}

class Vibrator final : public PlatformObject {
public:
    Vibrator(BrowserPlatformBridge::Vibrate vibrate, bool supported)
        : vibrate_(std::move(vibrate)), supported_(supported) {}

    std::string ClassName() const override { return "browser.Vibrator"; }

    PlatformValue Call(std::string_view method, std::span<const PlatformValue> args) override {
        if (method == "hasVibrator" && args.empty()) return supported_;
        if (method == "cancel" && args.empty()) {
            vibrate_({0});
            return {};
        }
        if (method == "vibrate" && args.size() == 1) {
            // The duration must be held as a 64-bit integer; another type falls through to the
            // refusal at the end.
            if (const auto* ms = std::get_if<std::int64_t>(&args[0])) {
                vibrate_({*ms});
                return {};
            }
        }
        if (method == "vibrate" && args.size() == 2) {
            // A phone's pattern starts with a pause, the browser's with a buzz; the browser
            // cannot repeat, so a repeating pattern plays once.
            if (const auto* pattern = std::get_if<std::vector<std::int64_t>>(&args[0])) {
                // The leading zero is a buzz of no length that shifts the rest into place: {100,
                // 200}, pause then buzz, becomes {0, 100, 200}. The second argument is not read.
                std::vector<std::int64_t> browser{0};
                browser.insert(browser.end(), pattern->begin(), pattern->end());
                vibrate_(browser);
                return {};
            }
        }
        throw Refused("vibrator method " + std::string(method));
    }

private:
    BrowserPlatformBridge::Vibrate vibrate_;
    bool supported_;
};

// Stands for the running application: hands out the vibrator, and is its own context.
class Activity final : public PlatformObject, public std::enable_shared_from_this<Activity> {
public:
    explicit Activity(std::shared_ptr<PlatformObject> vibrator) : vibrator_(std::move(vibrator)) {}

    std::string ClassName() const override { return "browser.Page"; }

    PlatformValue Call(std::string_view method, std::span<const PlatformValue> args) override {
        // shared_from_this needs a shared_ptr owner, so an Activity must be created with
        // make_shared, as the bridge's constructor does.
        if (method == "getApplicationContext" && args.empty()) return shared_from_this();
        if (method == "getSystemService" && args.size() == 1) {
            const auto* name = std::get_if<std::string>(&args[0]);
            if (name && *name == kVibratorService) return vibrator_;
            return std::monostate{};
        }
        throw Refused("page method " + std::string(method));
    }

private:
    std::shared_ptr<PlatformObject> vibrator_;
};

}  // namespace

BrowserPlatformBridge::BrowserPlatformBridge(Vibrate vibrate, bool supported)
    : activity_(
          std::make_shared<Activity>(std::make_shared<Vibrator>(std::move(vibrate), supported))) {}

PlatformValue BrowserPlatformBridge::GetStatic(std::string_view className, std::string_view field) {
    if (className == PlayerClass && field == CurrentActivityField) return activity_;
    if (className == "android.content.Context" && field == "VIBRATOR_SERVICE")
        return std::string(kVibratorService);
    throw Refused(std::string(className) + "." + std::string(field));
}

}  // namespace Engine
