// The game-analytics client that ships: it records its calls as JSON lines in the shared
// recorder's file ({"kind":"design","name":...} for design events). The tracking request
// answers on a later frame with a fixed answer (not determined unless set otherwise),
// since desktop builds have no such prompt.
#pragma once

#include <memory>

#include "clients/IGameAnalyticsClient.h"
#include "clients/JsonLinesRecorder.h"

namespace Clients {

class LocalGameAnalyticsClient final : public IGameAnalyticsClient {
public:
    explicit LocalGameAnalyticsClient(
        std::shared_ptr<JsonLinesRecorder> recorder,
        TrackingAnswer trackingAnswer = TrackingAnswer::NotDetermined);

    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void SendDesignEvent(std::string_view eventName) override;
    void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) override;

private:
    std::shared_ptr<JsonLinesRecorder> recorder_;
    TrackingAnswer trackingAnswer_;
    bool initialized_ = false;
};

}  // namespace Clients
