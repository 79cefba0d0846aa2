// The outside clients that ship, wired to one recorder: everything they record goes to
// <data folder>/analytics.jsonl. The application makes one set at start-up and hands the
// clients to the services and the game; the recorder's remaining lines are written when
// the set goes away.
#pragma once

#include <memory>
#include <string>

#include "clients/LocalAnalyticsClient.h"
#include "clients/LocalGameAnalyticsClient.h"
#include "clients/LocalSocialNetworkClient.h"

namespace Clients {

class LocalClients {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    explicit LocalClients(const std::string& dataFolder);

    IAnalyticsClient& analytics() { return analytics_; }
    IGameAnalyticsClient& gameAnalytics() { return gameAnalytics_; }
    ISocialNetworkClient& socialNetwork() { return socialNetwork_; }
    JsonLinesRecorder& recorder() { return *recorder_; }

private:
    std::shared_ptr<JsonLinesRecorder> recorder_;
    LocalAnalyticsClient analytics_;
    LocalGameAnalyticsClient gameAnalytics_;
    LocalSocialNetworkClient socialNetwork_;
};

}  // namespace Clients
