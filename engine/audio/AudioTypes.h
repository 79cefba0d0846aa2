// Registration of the audio components' settings, so templates can attach them:
//   {"type": "AudioSource", "clip": {"asset": "Sounds/hit"}, "volume": 0.5, "pitch": 1,
//    "loop": false}
#pragma once

namespace Engine {

// Also registers the clip loader. Safe to call more than once.
void RegisterAudioTypes();

}  // namespace Engine
