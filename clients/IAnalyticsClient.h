// The client of the outside analytics service: a dependency check that must pass before
// anything is sent, events with typed parameters, and user properties. Call it from the
// main thread; completions arrive there on a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Clients {

// The outcome of the dependency check. Only Available lets analytics run.
enum class DependencyStatus {
    Available,          // everything the client needs is present
    Missing,            // a component the client needs is not installed
    UpdateRequired,     // an installed component is too old
    Disabled,           // the service is switched off on this device
    StorageUnavailable  // the client cannot keep what it records
};

// The status's name as the client spells it in logs ("Available", "Missing", ...).
std::string_view ToString(DependencyStatus status);

class IAnalyticsClient {
public:
    // One event parameter: a name and a string, floating-point or 64-bit integer value.
    struct Parameter {
        std::string name;
        std::variant<std::string, double, std::int64_t> value;
    };
    using CheckCallback = std::function<void(DependencyStatus)>;

    // The service's standard names.
    static constexpr std::string_view EventAppOpen = "app_open";
    static constexpr std::string_view EventLevelStart = "level_start";
    static constexpr std::string_view EventLevelEnd = "level_end";
    static constexpr std::string_view ParameterLevelName = "level_name";
    static constexpr std::string_view ParameterIndex = "index";

    virtual ~IAnalyticsClient() = default;

    // Starts the check; `onComplete` runs on the main thread on a later frame. May throw
    // when the check cannot be started.
    virtual void CheckDependenciesAsync(CheckCallback onComplete) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::span<const Parameter> parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

}  // namespace Clients
