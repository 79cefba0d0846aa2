/*
 * Records its calls and finishes initialisation through the main-thread queue, where a posted
 * closure sets the shared flag and then runs the caller's callback.
 */
#include "clients/LocalSocialNetworkClient.h"

#include "engine/core/MainThreadQueue.h"

namespace Clients {

LocalSocialNetworkClient::LocalSocialNetworkClient(std::shared_ptr<JsonLinesRecorder> recorder)
    : recorder_(std::move(recorder)) {}

void LocalSocialNetworkClient::Initialize(std::function<void()> onInitComplete) {
    recorder_->Append({{"kind", "social_init"}});
    Engine::MainThreadQueue::Post([initialized = std::weak_ptr<bool>(initialized_),
                                   onInitComplete = std::move(onInitComplete)] {
        // An expired pointer means the client was destroyed first, and then the callback is not
        // run either.
        const auto flag = initialized.lock();
        if (!flag) return;
        *flag = true;
        // The flag is already set here, so IsInitialized returns true inside the callback.
        if (onInitComplete) onInitComplete();
    });
}

void LocalSocialNetworkClient::SendAppActivation() {
    recorder_->Append({{"kind", "app_activation"}});
}

}  // namespace Clients
