#include "services/ScalabilityAdWrapper.h"

#include "engine/core/Debug.h"
#include "services/HiddenCommand.h"

namespace Vortil {

void ScalabilityAdWrapper::Start() {
    // The tap code belongs to the mediation debugger here, which this build lacks.
    if (auto* command = hiddenCommand.Get()) command->onMatch = [] {};
    adKeys = AdKeys::Instantiate();
    if (AdKeys::IsNullOrEmpty(adKeys->MaxSdkKey())) {
        maxSdkInitComplete = true;
        Engine::Debug::LogError("No MaxSDK Key. Iniialization Skipped.");
    } else {
        maxSdkInitComplete = false;
    }
    if (AdKeys::IsNullOrEmpty(adKeys->MaxBannerAdUnitId())) bannerInitComplete = true;
}

}  // namespace Vortil
