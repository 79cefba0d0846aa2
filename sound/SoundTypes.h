// Registration of the sound service's settings, so the scene can configure it:
//   {"type": "SoundManager", "assetRootPath": "Sounds", "seChannelCount": 4, …}
// Setting names are the field names of SoundManager.
#pragma once

namespace Vortil {

// Safe to call more than once; call at start-up, before loading the scene.
void RegisterSoundTypes();

}  // namespace Vortil
