// The outside clients this process talks to, installed once at start-up by the app (the
// local backends) or by a test (doubles). Components built from templates have no
// constructor arguments, so they reach their clients here.
#pragma once

#include "clients/IAnalyticsClient.h"
#include "clients/IGameAnalyticsClient.h"
#include "clients/ISocialNetworkClient.h"

namespace Clients {

class ClientRegistry {
public:
    struct Set {
        IAnalyticsClient* analytics = nullptr;
        IGameAnalyticsClient* gameAnalytics = nullptr;
        ISocialNetworkClient* socialNetwork = nullptr;
    };

    // The clients must outlive their use; Install({}) removes them.
    static void Install(const Set& clients);
    static bool Installed();
    // Throw std::logic_error when that client was not installed.
    static IAnalyticsClient& Analytics();
    static IGameAnalyticsClient& GameAnalytics();
    static ISocialNetworkClient& SocialNetwork();

    // Installs for as long as it lives, then puts back what was there (tests).
    class Scope {
    public:
        explicit Scope(const Set& clients);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Set previous_;
    };
};

}  // namespace Clients
