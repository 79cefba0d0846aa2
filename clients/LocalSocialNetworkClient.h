// The social-network client that ships: initialisation completes on a later frame and
// every call is recorded as a JSON line in the shared recorder's file
// ({"kind":"social_init"}, {"kind":"app_activation"}).
#pragma once

#include <memory>

#include "clients/ISocialNetworkClient.h"
#include "clients/JsonLinesRecorder.h"

namespace Clients {

class LocalSocialNetworkClient final : public ISocialNetworkClient {
public:
    explicit LocalSocialNetworkClient(std::shared_ptr<JsonLinesRecorder> recorder);

    bool IsInitialized() const override { return *initialized_; }
    void Initialize(std::function<void()> onInitComplete) override;
    void SendAppActivation() override;

private:
    std::shared_ptr<JsonLinesRecorder> recorder_;
    // Shared with a pending completion, which is dropped once the client is gone.
    std::shared_ptr<bool> initialized_ = std::make_shared<bool>(false);
};

}  // namespace Clients
