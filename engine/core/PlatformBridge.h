// A bridge to the phone platform's own classes, for the few services that need a
// platform call the engine does not wrap (the system vibrator). A static field of a
// named class gives a first object; objects are then asked by method name with a few
// value kinds as arguments and results. A call the platform refuses, or one made where
// there is no phone platform, throws PlatformBridgeError.
//
// Desktop builds answer every call with "not on a phone" (DesktopPlatformBridge, the
// default). A phone build installs its bridge at start-up; tests install a double
// (PlatformBridgeDouble.h) with a Scope. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Exception.h"

namespace Engine {

class PlatformObject;

// Null (no object, or a void result), bool, int, long, string, long array, or an object.
using PlatformValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string,
                                   std::vector<std::int64_t>, std::shared_ptr<PlatformObject>>;

class PlatformBridgeError : public Exception {
public:
    using Exception::Exception;
};

// An object living on the platform's side.
class PlatformObject {
public:
    virtual ~PlatformObject() = default;
    virtual std::string ClassName() const = 0;
    virtual PlatformValue Call(std::string_view method, std::span<const PlatformValue> args) = 0;
};

class PlatformBridge {
public:
    // The engine's player class on the phone and its field holding the running activity.
    static constexpr const char* PlayerClass = "com.inkblade.engine.Player";
    static constexpr const char* CurrentActivityField = "currentActivity";

    virtual ~PlatformBridge() = default;
    virtual PlatformValue GetStatic(std::string_view className, std::string_view field) = 0;

    // The installed bridge; the desktop one when none was installed.
    static PlatformBridge& Current();
    // The bridge must outlive its use; null goes back to the desktop bridge.
    static void Install(PlatformBridge* bridge);

    // Installs for as long as it lives, then puts back what was there (tests).
    class Scope {
    public:
        explicit Scope(PlatformBridge& bridge);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PlatformBridge* previous_;
    };

    // Typed views of a result; a value of another kind throws PlatformBridgeError.
    static std::shared_ptr<PlatformObject> AsObject(const PlatformValue& value);  // null allowed
    static std::string AsString(const PlatformValue& value);
    static bool AsBool(const PlatformValue& value);
};

class DesktopPlatformBridge final : public PlatformBridge {
public:
    static constexpr const char* NotOnAPhone = "not on a phone";
    PlatformValue GetStatic(std::string_view className, std::string_view field) override;
};

}  // namespace Engine
