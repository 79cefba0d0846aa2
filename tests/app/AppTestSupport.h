// Helpers for the app's tests: fresh temporary folders and headless runs of the game.
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/CommandLine.h"

namespace AppTesting {

// A folder of its own for one test, removed with the object.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ =
            std::filesystem::temp_directory_path() /
            ("inkblade-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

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
