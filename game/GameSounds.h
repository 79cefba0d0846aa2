// The game's sounds: the clip names under the sound service's folder, how loud each
// moment plays (decibels relative to the scene's effect and music volumes) and the one
// way game code plays them — through the scene's sound service, so its mute and its
// volumes cover every sound. Without a service (tests, tools) nothing plays.
#pragma once

namespace Game::Sounds {

inline constexpr const char* Slash = "slash";          // the blade, on every hit
inline constexpr const char* Hit = "hit";              // an enemy killed
inline constexpr const char* Shot = "shot";            // an enemy's volley
inline constexpr const char* Explosion = "explosion";  // a barrel
inline constexpr const char* Win = "win";              // the win overlay opens
inline constexpr const char* Fail = "fail";            // the fail overlay opens
inline constexpr const char* Tap = "tap";              // a press taken by the UI
inline constexpr const char* LevelMusic = "bgm_main";
inline constexpr const char* ScreenMusic = "bgm_screen";  // under the win and fail overlays

// Kills before the last play a little softer and higher than the last one.
inline constexpr float KillVolume = -4.0f;
inline constexpr float KillPitch = 1.0f;
inline constexpr float LastKillVolume = 0.0f;
inline constexpr float LastKillPitch = 0.8f;
// Seconds of the music's cross-fade: the old track fades out while the new one fades in.
inline constexpr float MusicCrossFade = 0.6f;

// A sound effect; `overlap` lets a new play of the same clip sound beside the old one.
void PlayEffect(const char* name, float volume = 0, float pitch = 1, bool overlap = false);
// Cross-fades the music to `name` (nothing when it already plays).
void PlayMusic(const char* name);
// Asks the sound service's cache for every effect now, so that a moment's sounds (a
// kill's slash and hit) start when asked and in the order asked, not as their first
// loads happen to finish.
void Preload();

}  // namespace Game::Sounds
