// What a run with a window shows when the game cannot go on (a level refused as it loads,
// a game task that failed): the game's scene is switched off and a plain screen says what
// went wrong, so the player is not left with a frozen or vanished window.
#pragma once

#include <string>

namespace Engine {
class World;
}

namespace App {

// The screen's template; its "Message" child's text is set to the error.
inline constexpr const char* ErrorScreenPath = "Prefabs/ErrorScreen";

// Switches off every root object of `world` and shows the screen with `message`. Throws
// when the screen's template cannot be loaded.
void ShowErrorScreen(Engine::World& world, const std::string& message);

}  // namespace App
