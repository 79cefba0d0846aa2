/*
 * Settles what a run needs before it starts, in functions that share no state. The resource search
 * tries fixed places relative to the program and takes the first that holds the scene file.
 * Without a display, a new argument list is built from the old one and its parsed options, so both
 * must describe the same command line. Clearing progress reads the store for its message first,
 * then deletes its files.
 */
#include "app/Launch.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <stdexcept>
#include <system_error>

#include "app/GameHost.h"
#include "engine/core/PreferenceStore.h"
#include "services/SystemService.h"

namespace App {

namespace fs = std::filesystem;

// For /opt/x/bin/game this gives /opt/x/share/inkblade/resources, then /opt/x/resources. The ".."
// is folded in the text alone, so symbolic links are not resolved.
std::vector<fs::path> ResourceRootCandidates(const fs::path& executable) {
    const fs::path dir = executable.parent_path();
    return {(dir / ".." / "share" / "inkblade" / "resources").lexically_normal(),
            (dir / ".." / "resources").lexically_normal()};
}

fs::path FindResourceRoot(const fs::path& executable) {
    std::error_code ec;
    for (const fs::path& candidate : ResourceRootCandidates(executable)) {
        if (fs::is_regular_file(candidate / (std::string(GameHost::ScenePath) + ".json"), ec))
            return candidate;
    }
    return {};
}

bool HasDisplay(const char* display, const char* waylandDisplay, const char* videoDriver) {
    auto given = [](const char* v) { return v != nullptr && *v != '\0'; };
    return given(display) || given(waylandDisplay) || given(videoDriver);
}

bool NeedsWindow(const Options& options) {
    return !(options.headless || options.offscreen || options.help || options.resetProgress);
}

std::vector<std::string> NoDisplayArguments(const std::vector<std::string>& args,
                                            const Options& options,
                                            const std::string& temporaryDataDir) {
    // Defaults go in front and the given arguments follow unchanged. With no arguments the result
    // is --headless --autoplay --levels 3 --data-dir and the temporary folder.
    std::vector<std::string> out;
    const bool rendered = !options.screenshotPath.empty() || !options.screenshotDir.empty();
    out.push_back(rendered ? "--offscreen" : "--headless");
    if (!options.autoplay) out.push_back("--autoplay");
    if (!options.levels && !options.frames) out.insert(out.end(), {"--levels", "3"});
    if (options.dataDir.empty()) out.insert(out.end(), {"--data-dir", temporaryDataDir});
    out.insert(out.end(), args.begin(), args.end());
    return out;
}

std::string ResetProgress(const fs::path& dataDir) {
    const fs::path store = dataDir / Engine::PreferenceStore::FileName;
    std::error_code ec;
    if (!fs::exists(store, ec)) return fmt::format("No progress to reset in {}", dataDir.string());

    // What the store holds, to say what goes.
    std::string what;
    {
        // The inner block ends this object's life before the files under it are removed.
        Engine::PreferenceStore prefs(dataDir);
        const int won = prefs.GetInt("levelIndex", 0);
        what = fmt::format("{} level{} won", won, won == 1 ? "" : "s");
        if (prefs.HasKey(Vortil::HyperCasual::SystemService::SaveDataKey))
            what += " and the save record";
    }
    std::vector<std::string> removed;
    // The empty suffix is the store itself; the others are side files SQLite keeps next to a
    // database, which belong to the same data.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path file = store;
        file += suffix;
        if (!fs::exists(file, ec)) continue;
        if (!fs::remove(file, ec) || ec)
            throw std::runtime_error(
                fmt::format("cannot remove {}: {}", file.string(), ec.message()));
        removed.push_back(file.filename().string());
    }
    return fmt::format("Progress reset in {}: removed {} ({})", dataDir.string(),
                       fmt::join(removed, ", "), what);
}

}  // namespace App
