// A test double for the social-network client: it records its calls and completes an
// initialisation when the test says so, successfully or not.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clients/ISocialNetworkClient.h"

namespace Clients {

class RecordingSocialNetworkClient final : public ISocialNetworkClient {
public:
    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::function<void()> onInitComplete) override {
        calls_.emplace_back("initialize");
        pending_ = std::move(onInitComplete);
    }
    void SendAppActivation() override { calls_.emplace_back("app activation"); }

    void SetInitialized(bool initialized) { initialized_ = initialized; }
    // Ends the pending initialisation; `succeeded` decides IsInitialized in the callback.
    void CompleteInitialize(bool succeeded) {
        initialized_ = succeeded;
        if (auto callback = std::exchange(pending_, {})) callback();
    }

    // "initialize", "app activation", in call order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    std::vector<std::string> calls_;
    bool initialized_ = false;
    std::function<void()> pending_;
};

}  // namespace Clients
