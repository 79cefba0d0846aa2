/*
 * Sends vibration requests through the platform bridge to the system's vibrator object. The timed,
 * patterned and cancel calls first check the platform, then let SetUp fetch the shared objects
 * once, and do nothing if the vibrator is absent. HasVibrator instead asks through the application
 * context and turns failures into false, while the plain Vibrate goes straight to the engine's
 * default.
 */
#include "services/Vibration.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/DefaultVibration.h"
#include "engine/core/Exception.h"
#include "engine/core/PlatformBridge.h"

namespace {

using Engine::PlatformBridge;
using Engine::PlatformValue;

// Either pointer may be null after set-up, so callers test the one they need. setUp means that the
// look-up was tried, not that it worked.
struct VibrationState {
    bool setUp = false;
    std::shared_ptr<Engine::PlatformObject> vibrator;
    std::shared_ptr<Engine::PlatformObject> context;
};

// A function-local static is built on first use, so it does not depend on the initialization order
// of other files.
VibrationState& State() {
    static VibrationState state;
    return state;
}

std::string ShortTypeName(const std::exception& e) {
    std::string name = Engine::DemangleName(typeid(e).name());
    // Keeps what follows the last scope mark: in "Engine::PlatformBridgeError" it is found at 6,
    // so 8 characters go and "PlatformBridgeError" stays.
    if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

// Looks up the system vibrator and the application context once, on first use on a
// phone (other platforms have nothing to look up).
VibrationState& SetUp() {
    VibrationState& s = State();
    if (s.setUp) return s;
    // Marked before the attempt, so a failed look-up is logged once and not repeated on each
    // vibration.
    s.setUp = true;
    try {
        auto activity = PlatformBridge::AsObject(PlatformBridge::Current().GetStatic(
            PlatformBridge::PlayerClass, PlatformBridge::CurrentActivityField));
        if (!activity) throw Engine::PlatformBridgeError("no current activity");
        const PlatformValue serviceName[] = {std::string("vibrator")};
        s.vibrator = PlatformBridge::AsObject(activity->Call("getSystemService", serviceName));
        s.context = PlatformBridge::AsObject(activity->Call("getApplicationContext", {}));
    } catch (const std::exception& e) {
        // Both are dropped together, since the vibrator may already be set when the context call
        // throws.
        s.vibrator.reset();
        s.context.reset();
        Engine::Debug::LogError(ShortTypeName(e) + " " + e.what());
    }
    return s;
}

}  // namespace

bool Vibration::IsOnMobile() {
    const auto platform = Engine::Application::platform();
    // A phone's browser runs the web build: its bridge answers for the browser's vibration.
    return platform == Engine::RuntimePlatform::Android ||
           platform == Engine::RuntimePlatform::IPhonePlayer ||
           platform == Engine::RuntimePlatform::WebGLPlayer;
}

void Vibration::Vibrate() {
    Engine::DefaultVibration::Vibrate();
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (!IsOnMobile()) return;
    auto& s = SetUp();
    if (!s.vibrator) return;
    // Passed as a 64-bit value, matching the long that Android's vibrate takes.
    const PlatformValue args[] = {milliseconds};
    s.vibrator->Call("vibrate", args);
}

void Vibration::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
    if (!IsOnMobile()) return;
    auto& s = SetUp();
    if (!s.vibrator) return;
    // The span is copied into a vector that the argument owns. The repeat index is narrowed to 32
    // bits because the platform method takes an int there.
    const PlatformValue args[] = {std::vector<std::int64_t>(pattern.begin(), pattern.end()),
                                  static_cast<std::int32_t>(repeat)};
    s.vibrator->Call("vibrate", args);
}

bool Vibration::HasVibrator() {
    if (!IsOnMobile()) return false;
    auto& s = SetUp();
    // Asked once at start-up by the vibration service; a platform that refuses the question
    // is taken as having no vibrator rather than stopping the start.
    if (!s.context) return false;  // the failed look-up was reported already
    // Unlike the calls that vibrate, this one catches bridge errors itself.
    try {
        const std::string name = PlatformBridge::AsString(
            PlatformBridge::Current().GetStatic("android.content.Context", "VIBRATOR_SERVICE"));
        const PlatformValue args[] = {name};
        auto service = PlatformBridge::AsObject(s.context->Call("getSystemService", args));
        if (!service) return false;
        return PlatformBridge::AsBool(service->Call("hasVibrator", {}));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(ShortTypeName(e) + " " + e.what());
        return false;
    }
}

void Vibration::Cancel() {
    if (!IsOnMobile()) return;
    auto& s = SetUp();
    if (!s.vibrator) return;
    s.vibrator->Call("cancel", {});
}

void Vibration::ResetForTests() {
    // Releases the held objects and clears setUp, so the next call looks them up again through
    // whatever bridge is then current.
    State() = VibrationState{};
}
