// What the executable settles before a run: where its resources are (next to the program,
// so an installed or moved tree runs anywhere), what a run without a display does instead
// of opening a window nobody sees, and clearing the progress kept in a data folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace App {

// The resource folder for the program at `executable`: <prefix>/share/inkblade/resources
// of an installed tree (the program in <prefix>/bin), else the build tree's resources/
// (the program in <build>/app). Only a folder holding the game scene counts. Empty when
// neither is there.
std::filesystem::path FindResourceRoot(const std::filesystem::path& executable);
// The places FindResourceRoot looks, in order (for the error that none was found).
std::vector<std::filesystem::path> ResourceRootCandidates(const std::filesystem::path& executable);

// Whether the environment offers a display to open a window on: an X or Wayland display,
// or a video driver the user chose.
bool HasDisplay(const char* display, const char* waylandDisplay, const char* videoDriver);

// Whether the run opens a window: not with --headless, --offscreen, --help or a reset.
bool NeedsWindow(const Options& options);

// The arguments a run that needs a window is given instead of `args` (parsed as
// `options`) when there is no display. The run is made headless (offscreen when it asks for
// screenshots), played by the built-in player, three levels long unless it says how long, and kept
// out of the player's data folder: `temporaryDataDir` is used unless --data-dir was given.
std::vector<std::string> NoDisplayArguments(const std::vector<std::string>& args,
                                            const Options& options,
                                            const std::string& temporaryDataDir);

// Removes the progress kept in `dataDir` (the preference store: levels won and the save
// record) and says what it removed, or that there was nothing. Other files stay.
// Throws std::runtime_error when a file cannot be removed.
std::string ResetProgress(const std::filesystem::path& dataDir);

}  // namespace App
