// What a player reads on the terminal. By default it stays quiet: warnings and errors,
// one plain line per level played and a summary at the end of a self-played run; the
// log file in the data folder keeps everything. --verbose puts the whole log there too.
#pragma once

#include <filesystem>
#include <string>

#include "app/RunReport.h"
#include "engine/core/Debug.h"

namespace App {

// "Level 4 cleared in 2 turns, 6.1 s", "Level 5 failed: hit by a bullet". The number is
// the one the level screen shows.
std::string LevelLine(const LevelRecord& level);

// "13 levels played: 13 cleared, 0 failed, 30 turns, 120.4 s of play, run in 15.2 s": the
// play in the game's real seconds (the virtual clock's when headless), the run on the wall.
std::string RunSummary(const RunReport& report);

// The quiet terminal's filter: warnings and worse, except the missing remote-configuration
// cache when `cacheFile` did not exist as the run began (a first start, nothing wrong).
Engine::Debug::StderrFilter QuietTerminal(const std::filesystem::path& cacheFile);

}  // namespace App
