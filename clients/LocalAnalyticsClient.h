// The analytics client that ships: it records every event and user property as a JSON
// line in the shared recorder's file (<data-dir>/analytics.jsonl):
//   {"kind":"event","name":...,"params":{...}}
//   {"kind":"user_property","name":...,"value":...}
// Its dependency check passes when the file can be opened for appending.
#pragma once

#include <memory>

#include "clients/IAnalyticsClient.h"
#include "clients/JsonLinesRecorder.h"

namespace Clients {

class LocalAnalyticsClient final : public IAnalyticsClient {
public:
    explicit LocalAnalyticsClient(std::shared_ptr<JsonLinesRecorder> recorder);

    void CheckDependenciesAsync(CheckCallback onComplete) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const Parameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

private:
    std::shared_ptr<JsonLinesRecorder> recorder_;
};

}  // namespace Clients
