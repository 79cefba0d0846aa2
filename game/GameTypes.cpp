/*
 * Fills the component registry by calling each library's registration in turn, the engine first
 * and the game's own types last.
 */
#include "game/GameTypes.h"

#include "analytics/GameAnalyticsATTListener.h"
#include "engine/EngineTypes.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/GameplayTypes.h"
#include "game/ScreensTypes.h"
#include "services/ServicesCoreTypes.h"
#include "services/ServicesUiTypes.h"
#include "sound/SoundTypes.h"

void RegisterAllGameTypes() {
    Engine::RegisterEngineTypes();
    Vortil::RegisterSoundTypes();
    Vortil::HyperCasual::RegisterServicesCoreTypes();
    Vortil::RegisterServicesUiTypes();
    // This type is registered directly here, so the lookup keeps a repeated call from registering
    // the name twice.
    if (!Engine::ComponentRegistry::Find("GameAnalyticsATTListener"))
        Engine::ComponentRegistry::Register<Vortil::GameAnalyticsATTListener>("GameAnalyticsATTListener");
    RegisterGameplayTypes();
    RegisterScreensTypes();
}
