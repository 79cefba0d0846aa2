// Starts the game-analytics client. On an iPhone the user is first asked for tracking
// authorization and the client starts whatever the answer; elsewhere it starts at once.
#pragma once

#include "clients/IGameAnalyticsClient.h"
#include "engine/scene/Component.h"

namespace Vortil {

class GameAnalyticsATTListener
    : public Engine::Component,
      public Clients::IGameAnalyticsClient::TrackingAuthorizationListener {
public:
    // Built from a template: the installed game-analytics client.
    GameAnalyticsATTListener();
    // The client must outlive the component.
    explicit GameAnalyticsATTListener(Clients::IGameAnalyticsClient& client) : client_(client) {}

    void Start() override;

    void OnTrackingNotDetermined() override { client_.Initialize(); }
    void OnTrackingRestricted() override { client_.Initialize(); }
    void OnTrackingDenied() override { client_.Initialize(); }
    void OnTrackingAuthorized() override { client_.Initialize(); }

private:
    Clients::IGameAnalyticsClient& client_;
};

}  // namespace Vortil
