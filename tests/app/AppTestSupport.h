// Helpers for the app's tests: fresh temporary folders and headless runs of the game.
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/CommandLine.h"
#include "support/TempFolder.h"

namespace AppTesting {

using TempFolder = Testing::TempFolder;

// A headless self-playing run on the virtual clock, as --headless --autoplay sets it up.
inline App::Options HeadlessAutoplay(const std::filesystem::path& dataDir, int levels,
                                     std::uint64_t seed = 1) {
    App::Options o;
    o.headless = true;
    o.autoplay = true;
    o.levels = levels;
    o.seed = seed;
    o.dataDir = dataDir.string();
    o.clock = App::ClockMode::Virtual;
    return o;
}

}  // namespace AppTesting
