// The client of the social network: initialisation with a completion callback and the
// app-activation event the game sends at start-up. Main thread only.
#pragma once

#include <functional>

namespace Clients {

class ISocialNetworkClient {
public:
    virtual ~ISocialNetworkClient() = default;

    virtual bool IsInitialized() const = 0;
    // Starts initialisation; `onInitComplete` runs on the main thread on a later frame
    // (then check IsInitialized to know whether it worked).
    virtual void Initialize(std::function<void()> onInitComplete) = 0;
    virtual void SendAppActivation() = 0;
};

}  // namespace Clients
