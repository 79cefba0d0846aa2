// A test double for the game-analytics client: it records its calls in order and keeps
// the tracking listener until the test answers for the user.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "clients/IGameAnalyticsClient.h"

namespace Clients {

class RecordingGameAnalyticsClient final : public IGameAnalyticsClient {
public:
    void Initialize() override {
        initialized_ = true;
        calls_.emplace_back("initialize");
    }
    bool IsInitialized() const override { return initialized_; }
    void SendDesignEvent(std::string_view eventName) override {
        calls_.push_back("design " + std::string(eventName));
    }
    void RequestTrackingAuthorization(TrackingAuthorizationListener& listener) override {
        calls_.emplace_back("request tracking");
        listener_ = &listener;
        listenerLifetime_ = listener.ListenerLifetime();
    }

    // Answers the pending request as the user would; false when there is no live listener.
    bool Answer(TrackingAnswer answer) {
        if (!listener_ || listenerLifetime_.expired()) return false;
        Deliver(*listener_, answer);
        return true;
    }

    // "initialize", "design <name>", "request tracking", in call order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
    bool initialized_ = false;
    TrackingAuthorizationListener* listener_ = nullptr;
    std::weak_ptr<const void> listenerLifetime_;
};

}  // namespace Clients
