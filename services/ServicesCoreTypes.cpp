/*
 * Tells the component registry which members of the system service and its resolution settings a
 * scene may set, pairing each text name with a member pointer.
 */
#include "services/ServicesCoreTypes.h"

#include "engine/resources/ComponentRegistry.h"
#include "services/AdService.h"
#include "services/HiddenCommand.h"
#include "services/SystemService.h"
#include "sound/SoundManager.h"

namespace Vortil::HyperCasual {

void RegisterServicesCoreTypes() {
    using Engine::ComponentRegistry;
    // A record rather than a component: it is nested inside the `resolutionSettings` field below.
    ComponentRegistry::RegisterRecord<ResolutionSettings>("ResolutionSettings")
        .Field("urpAssets", &ResolutionSettings::urpAssets)
        .Field("defaultUrpDpi", &ResolutionSettings::defaultUrpDpi)
        .Field("minVmin", &ResolutionSettings::minVmin);
    // The compiler checks the member pointers but not the strings; changing a string breaks scenes
    // that use the old name.
    ComponentRegistry::Register<SystemService>("SystemService")
        .Field("reviewRequestTimeInSeconds", &SystemService::reviewRequestTimeInSeconds)
        .Field("resolutionSettings", &SystemService::resolutionSettings)
        .Field("hiddenCommand", &SystemService::hiddenCommand)
        .Field("soundManager", &SystemService::soundManager)
        .Field("canvasTransform", &SystemService::canvasTransform)
        .Field("debugMenuTemplate", &SystemService::debugMenuTemplate)
        .Field("adService", &SystemService::adService);
}

}  // namespace Vortil::HyperCasual
