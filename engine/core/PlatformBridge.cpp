/*
 * Selects the platform bridge in use and unpacks the values bridges exchange. The installed
 * pointer lives in the current EngineContext, so Current, Install and Scope all act on that
 * context alone. The As functions go through Expect, which throws PlatformBridgeError when a value
 * holds another kind.
 */
#include "engine/core/PlatformBridge.h"

#include <string>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {
DesktopPlatformBridge& Desktop() {
    static DesktopPlatformBridge desktop;
    return desktop;
}
struct Installed {
    PlatformBridge* bridge = nullptr;
};
// Returns a reference to the stored pointer itself, so callers can assign through it.
PlatformBridge*& installed() {
    return EngineContext::Current().Part<Installed>().bridge;
}

const char* KindName(const PlatformValue& value) {
    // Indexed by the variant's active alternative, so the order must match PlatformValue's
    // alternatives.
    static constexpr const char* names[] = {"null",   "bool",   "int",   "long",
                                            "string", "long[]", "object"};
    return names[value.index()];
}

template <typename T>
const T& Expect(const PlatformValue& value, const char* wanted) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw PlatformBridgeError(std::string("platform value is ") + KindName(value) + ", not " +
                              wanted);
}
}  // namespace

PlatformBridge& PlatformBridge::Current() {
    PlatformBridge* bridge = installed();
    return bridge ? *bridge : Desktop();
}

void PlatformBridge::Install(PlatformBridge* bridge) {
    // Null brings back the desktop bridge, which Current falls back to.
    installed() = bridge;
}

PlatformBridge::Scope::Scope(PlatformBridge& bridge) : previous_(installed()) {
    installed() = &bridge;
}

PlatformBridge::Scope::~Scope() {
    // Writes back whatever was installed before, so nested scopes must end in reverse order and
    // under the same context.
    installed() = previous_;
}

std::shared_ptr<PlatformObject> PlatformBridge::AsObject(const PlatformValue& value) {
    // A null value becomes a null pointer here, whereas AsString and AsBool throw for it.
    if (std::holds_alternative<std::monostate>(value)) return nullptr;
    return Expect<std::shared_ptr<PlatformObject>>(value, "object");
}

std::string PlatformBridge::AsString(const PlatformValue& value) {
    return Expect<std::string>(value, "string");
}

bool PlatformBridge::AsBool(const PlatformValue& value) {
    return Expect<bool>(value, "bool");
}

PlatformValue DesktopPlatformBridge::GetStatic(std::string_view, std::string_view) {
    throw PlatformBridgeError(NotOnAPhone);
}

}  // namespace Engine
