// A test double for the analytics client: it records every call in order, completes the
// dependency check on a later frame with a chosen status, and can be told to throw where
// a real client might (starting the check, sending a named event or property).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clients/IAnalyticsClient.h"

namespace Clients {

class RecordingAnalyticsClient final : public IAnalyticsClient {
public:
    struct Call {
        enum class Kind { Check, Event, UserProperty };
        Kind kind;
        std::string name;                   // event or property name
        std::vector<Parameter> parameters;  // events
        bool withParameters = false;        // the event went through the parameter form
        std::string value;                  // user properties
    };

    void SetCheckStatus(DependencyStatus status) { checkStatus_ = status; }
    void SetThrowOnCheckStart(bool throws) { throwOnCheckStart_ = throws; }
    // Events and properties of this name throw (and are not recorded) until cleared.
    void SetFailingName(std::optional<std::string> name) { failingName_ = std::move(name); }

    void CheckDependenciesAsync(CheckCallback onComplete) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const Parameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    const std::vector<Call>& Calls() const { return calls_; }
    // The calls as short lines, for comparing whole sequences:
    //   "check", "event app_open", "event vt_x(arg=5, f=0.5, s='t')", "property k=v"
    std::vector<std::string> Lines() const;
    void Clear() { calls_.clear(); }

private:
    void ThrowIfFailing(std::string_view name) const;

    std::vector<Call> calls_;
    DependencyStatus checkStatus_ = DependencyStatus::Available;
    bool throwOnCheckStart_ = false;
    std::optional<std::string> failingName_;
};

}  // namespace Clients
