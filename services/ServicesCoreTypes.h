// Registration of the system service's settings, so the game scene can configure it:
//   {"type": "SystemService", "reviewRequestTimeInSeconds": 2400,
//    "resolutionSettings": {"urpAssets": [{"asset": "Quality/Low"}, …],
//                           "defaultUrpDpi": 250, "minVmin": 480},
//    "hiddenCommand": {"ref": "Canvas/HiddenCommand"}, "soundManager": {"ref": "Sound"},
//    "canvasTransform": {"ref": "Canvas"}, "debugMenuTemplate": {"asset": "Prefabs/DebugMenu"},
//    "adService": {"ref": "AdService"}}
// The presets are RenderPreset data assets; ResolutionSettings is a record. Setting names
// are the field names.
#pragma once

namespace Vortil::HyperCasual {

// Safe to call more than once; call at start-up, after the engine's types and before
// loading the scene.
void RegisterServicesCoreTypes();

}  // namespace Vortil::HyperCasual
