// Registration of the settings of the services' components (ad service, key check,
// vibration button, dialogs, debug menu, overlays, input catchers), so scenes and
// templates can configure them; also registers the game's ad-key provider. Setting names
// are the field names. Safe to call more than once; call at start-up, after the engine's
// types and before loading templates.
#pragma once

namespace Vortil {

void RegisterServicesUiTypes();

}  // namespace Vortil
