// Records the golden replays the tests play back: one short self-played run of the
// tutorial and of each bundle level, headless on the virtual clock, one file each in the
// folder given (its old files are replaced). Run it when a change to the game is meant to
// move the simulation: cmake --build --preset dev --target golden-replays
#include <fmt/format.h>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "app/GameHost.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "game/Main.h"

namespace {

// "Levels/Level03" → "Level03".
std::string FileName(std::string templatePath) {
    if (const auto slash = templatePath.find_last_of('/'); slash != std::string::npos)
        templatePath.erase(0, slash + 1);
    return templatePath;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: record-golden-replays FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".jsonl") fs::remove(entry.path(), ec);

    Engine::Debug::SetStderrEnabled(false);  // the game's own log; failures are printed below
    const fs::path scratch = fs::temp_directory_path() / "inkblade-golden-replays";
    std::set<std::string> recorded;
    // Level index 0 is the tutorial; the bundle's levels follow until it comes round again.
    for (int index = 0; index < 1000; ++index) {
        fs::remove_all(scratch, ec);
        fs::create_directories(scratch / "data", ec);
        if (index > 0) {
            Engine::PlayerPrefs::Open(scratch / "data");
            Engine::PlayerPrefs::SetInt(Main::LevelIndexKey, index);
            Engine::PlayerPrefs::Close();
        }
        App::Options o;
        o.headless = true;
        o.autoplay = true;
        o.levels = 1;
        o.clock = App::ClockMode::Virtual;
        o.dataDir = (scratch / "data").string();
        o.recordPath = (scratch / "run.jsonl").string();
        App::GameHost host(o);
        if (host.Run() != 0) {
            std::fprintf(stderr, "level index %d: %s\n", index, host.failure().c_str());
            return 1;
        }
        const std::string name = FileName(host.report().levels.at(0).templatePath);
        if (!recorded.insert(name).second) break;
        const fs::path file = folder / fmt::format("{:02}-{}.jsonl", index, name);
        fs::copy_file(scratch / "run.jsonl", file, fs::copy_options::overwrite_existing);
        std::printf("%s: %lld bytes\n", file.string().c_str(),
                    static_cast<long long>(fs::file_size(file)));
    }
    fs::remove_all(scratch, ec);
    return 0;
}
