// The inkblade command line: what a run is asked to do, parsed and checked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace App {

enum class ClockMode { Real, Virtual };

struct Options {
    bool help = false;
    bool headless = false;      // no window, no GL, no audio output
    bool offscreen = false;     // render without a window
    bool autoplay = false;      // the built-in player draws the strokes
    std::optional<int> levels;  // level cycles to play, then exit
    std::string dataDir;        // empty: the user's data folder
    std::string resourceDir;    // empty: the build's resource folder
    std::uint64_t seed = 1;
    std::string reportPath;
    int screenWidth = 1080;
    int screenHeight = 2340;
    float screenDpi = 420.f;
    ClockMode clock = ClockMode::Real;
    double frameStep = 1.0 / 60.0;    // real seconds per frame on the virtual clock
    std::string screenshotPath;       // one PNG after `frames` frames
    std::string screenshotDir;        // PNGs at each stroke wait and each overlay (autoplay)
    std::optional<long long> frames;  // stop after this many frames
    bool verbose = false;             // the whole log on the terminal, not only warnings
    bool resetProgress = false;       // clear the data folder's progress, then exit
    bool timings = false;             // print the start-up's phases after the first frame

    // Replays (ReplayFile.h).
    std::string recordPath;     // write the run as a replay
    bool recordStates = false;  // keep the full state beside each hash
    std::string replayPath;     // play a replay back and check it
    bool window = false;        // watch a replay in a window
    // Recorded seconds per wall second; unset: as fast as it goes.
    std::optional<double> replaySpeed;
    bool replayForce = false;  // play a replay of other resources or format
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was good
};

// Parses argv[1..]. Headless runs default to the virtual clock. An option that takes a
// value refuses another option in its place ("--data-dir --autoplay").
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// Makes the relative paths of `options` relative to `base` (where the command was run).
void MakePathsAbsolute(Options& options, const std::filesystem::path& base);

std::string UsageText();

}  // namespace App
