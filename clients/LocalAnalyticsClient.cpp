/*
 * Turns analytics calls into JSON objects and appends them to the shared recorder. The dependency
 * check tries to open that recorder's file on a worker and then reports the status to the caller's
 * callback. Logging does not consult the check's result, so waiting for it is up to the caller.
 */
#include "clients/LocalAnalyticsClient.h"

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/WorkerPool.h"

namespace Clients {

std::string_view ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::Missing:
            return "Missing";
        case DependencyStatus::UpdateRequired:
            return "UpdateRequired";
        case DependencyStatus::Disabled:
            return "Disabled";
        case DependencyStatus::StorageUnavailable:
            return "StorageUnavailable";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

LocalAnalyticsClient::LocalAnalyticsClient(std::shared_ptr<JsonLinesRecorder> recorder)
    : recorder_(std::move(recorder)) {}

void LocalAnalyticsClient::CheckDependenciesAsync(CheckCallback onComplete) {
    // Starts as the failure, so only a successful open changes it. Both closures share it because
    // the first writes the status and the second reads it.
    auto status = std::make_shared<DependencyStatus>(DependencyStatus::StorageUnavailable);
    Engine::WorkerPool::RunThen(
        [path = recorder_->Path(), status] {
            // O_CREAT means the check itself can leave an empty file behind. The path is a copy,
            // so the worker does not touch this client.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                *status = DependencyStatus::Available;
            }
        },
        [status, onComplete = std::move(onComplete)] {
            if (onComplete) onComplete(*status);
        });
}

void LocalAnalyticsClient::LogEvent(std::string_view name) {
    LogEvent(name, {});
}

void LocalAnalyticsClient::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
    // Starting from object() makes an event without parameters record {} instead of null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const Parameter& p : parameters) {
        // The JSON type follows the variant: the integer 5 is written as 5 and the double 5 as
        // 5.0. A repeated name overwrites the earlier value.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    recorder_->Append({{"kind", "event"}, {"name", name}, {"params", std::move(params)}});
}

void LocalAnalyticsClient::SetUserProperty(std::string_view name, std::string_view value) {
    recorder_->Append({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

}  // namespace Clients
