/*
 * Stores each accepted call as an entry in calls_ and renders the entries as text for comparison.
 * The chosen status and failures steer later calls, and the failure tests run before anything is
 * stored, so a call that throws leaves no entry. Check results are delivered through the
 * main-thread queue.
 */
#include "clients/RecordingAnalyticsClient.h"

#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/MainThreadQueue.h"

namespace Clients {

void RecordingAnalyticsClient::CheckDependenciesAsync(CheckCallback onComplete) {
    // After this throw the callback is never run, because nothing has been posted.
    if (throwOnCheckStart_) throw std::runtime_error("dependency check could not start");
    calls_.push_back({Call::Kind::Check, {}, {}, false, {}});
    // The status is copied now, so a later SetCheckStatus affects only later checks. The closure
    // does not capture this object, so Clear does not cancel the completion.
    Engine::MainThreadQueue::Post([status = checkStatus_, onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(status);
    });
}

void RecordingAnalyticsClient::LogEvent(std::string_view name) {
    ThrowIfFailing(name);
    calls_.push_back({Call::Kind::Event, std::string(name), {}, false, {}});
}

void RecordingAnalyticsClient::LogEvent(std::string_view name,
                                        std::span<const Parameter> parameters) {
    ThrowIfFailing(name);
    // The span only borrows the caller's parameters, so they are copied. The true marks the
    // parameter form even when the span is empty.
    calls_.push_back(
        {Call::Kind::Event, std::string(name), {parameters.begin(), parameters.end()}, true, {}});
}

void RecordingAnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
    ThrowIfFailing(name);
    calls_.push_back({Call::Kind::UserProperty, std::string(name), {}, false, std::string(value)});
}

void RecordingAnalyticsClient::ThrowIfFailing(std::string_view name) const {
    // The match is exact and covers events and properties alike; an unset failingName_ matches
    // nothing.
    if (failingName_ && *failingName_ == name)
        throw std::runtime_error(fmt::format("client failed on {}", name));
}

std::vector<std::string> RecordingAnalyticsClient::Lines() const {
    std::vector<std::string> lines;
    for (const Call& call : calls_) {
        switch (call.kind) {
            case Call::Kind::Check:
                lines.emplace_back("check");
                break;
            case Call::Kind::UserProperty:
                lines.push_back(fmt::format("property {}={}", call.name, call.value));
                break;
            case Call::Kind::Event: {
                std::string line = "event " + call.name;
                // The parameter form keeps its brackets even with no parameters: "event a()" as
                // against "event a" for the plain form.
                if (call.withParameters) {
                    std::vector<std::string> parts;
                    for (const Parameter& p : call.parameters) {
                        // The text shows each value's type: a string t named x gives x='t', the
                        // double 0.5 gives x=0.5f and the integer 5 gives x=5. A test therefore
                        // notices a value sent with the wrong type.
                        if (const auto* s = std::get_if<std::string>(&p.value)) {
                            parts.push_back(fmt::format("{}='{}'", p.name, *s));
                        } else if (const auto* d = std::get_if<double>(&p.value)) {
                            parts.push_back(fmt::format("{}={}f", p.name, *d));
                        } else {
                            parts.push_back(
                                fmt::format("{}={}", p.name, std::get<std::int64_t>(p.value)));
                        }
                    }
                    line += fmt::format("({})", fmt::join(parts, ", "));
                }
                lines.push_back(std::move(line));
                break;
            }
        }
    }
    return lines;
}

}  // namespace Clients
