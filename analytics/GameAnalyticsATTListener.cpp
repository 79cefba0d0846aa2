/*
 * Start() reaches the client's Initialize() directly, or on an iPhone through whichever listener
 * callback answers the authorization request it makes with itself as listener.
 */
#include "analytics/GameAnalyticsATTListener.h"

#include "clients/ClientRegistry.h"
#include "engine/core/Application.h"

namespace Vortil {

GameAnalyticsATTListener::GameAnalyticsATTListener() : client_(Clients::ClientRegistry::GameAnalytics()) {}

void GameAnalyticsATTListener::Start() {
    if (Engine::Application::platform() == Engine::RuntimePlatform::IPhonePlayer) {
        client_.RequestTrackingAuthorization(*this);
    } else {
        client_.Initialize();
    }
}

}  // namespace Vortil
