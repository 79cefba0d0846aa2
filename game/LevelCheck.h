// The checks a level passes when the level loop loads it, before it plays, so that no
// level is played that could never end. A level is refused (Engine::TemplateError naming
// the template's file, the object inside the level and the field) when:
//   - its enemy node holds no enemy: nothing to kill, so it could never be cleared;
//   - its hero, an enemy or a barrel stands off the arena (Arena.h): x within ± width / 2
//     and z within ± height / 2 of its LevelEditor's grid (± Arena::MaxCells / 2 for a
//     level without one).
// The ranges of single settings are checked earlier, as the template is read
// (GameplayTypes.h, ScreensTypes.h).
#pragma once

#include <string>

class Level;

namespace Game {

// `file` is the template's file, as its errors name it.
void CheckLevel(const Level& level, const std::string& file);

}  // namespace Game
