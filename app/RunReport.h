// The report of a run: one entry per level cycle played (which level, from which
// template, whether it was cleared, how many strokes it took, how long it lasted in game
// seconds and frames) and the run's wall-clock seconds. A cycle the run ended in the middle
// of (a failure, the frame limit, a quit) is the last entry, unfinished: "cleared" is null
// and its turns and frames are those so far. Written as JSON with --report:
//   {"levels": [{"levelIndex": 0, "template": "Levels/1-tutorial", "cleared": true,
//                "turns": 1, "gameSeconds": 6.2, "frames": 390}, …], "wallSeconds": 1.9}
// A run whose progress could not be saved adds "progressNotSaved" with the reason.
// Everything but wallSeconds repeats exactly for a run with the same seed and options.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace App {

// What killed the hero in a failed level.
enum class Death { None, Bullet, Barrel };

struct LevelRecord {
    int levelIndex = 0;           // levels won before this one; 0 is the tutorial
    std::string templatePath;     // resource path of the level template
    std::optional<bool> cleared;  // none: the run ended before the cycle did
    int turns = 0;                // strokes begun
    double gameSeconds = 0;       // scaled game time from the level's load to the next load
    long long frames = 0;         // frames over the same span
    double playSeconds = 0;       // real seconds from the load until cleared or dead
    Death death = Death::None;
};

struct RunReport {
    std::vector<LevelRecord> levels;
    double wallSeconds = 0;
    // Why the run's progress could not be saved; empty (and not written) when it was.
    std::string progressNotSaved;

    nlohmann::ordered_json ToJson() const;
    // Writes the JSON (with a trailing line feed) through a temporary file renamed into
    // place, so a reader never sees half a report. Throws std::runtime_error on failure.
    void Write(const std::filesystem::path& file) const;
};

}  // namespace App
