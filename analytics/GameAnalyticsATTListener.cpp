#include "analytics/GameAnalyticsATTListener.h"

#include "engine/core/Application.h"

namespace Vortil {

void GameAnalyticsATTListener::Start() {
    if (Engine::Application::platform() == Engine::RuntimePlatform::IPhonePlayer) {
        client_.RequestTrackingAuthorization(*this);
    } else {
        client_.Initialize();
    }
}

}  // namespace Vortil
