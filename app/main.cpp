// The inkblade executable: reads the command line and runs the game — in a window, or
// headless for tests and tools. Exit codes: 0 done, 1 a failure (logged), 2 bad options
// or a replay refused (damaged, other resources or format), 3 a replay that differs from
// its recording, 4 a headless run whose progress could not be saved.
//
// Relative paths on the command line are taken from where the program was started; the
// resources are found next to the program. Without a display, a run that would open a
// window plays headless instead, in a temporary data folder, and says so. The terminal
// shows warnings, errors and one line per level (everything with --verbose); the log file
// in the data folder keeps the whole log.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "analytics/FirebaseWrapper.h"
#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/Launch.h"
#include "app/TerminalOutput.h"
#include "app/WindowPresenter.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"

namespace {

namespace fs = std::filesystem;

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = fs::absolute(argv0, ec);
    return self;
}

// A fresh folder under the system's temporary folder; empty when none can be made.
std::string MakeTemporaryDataDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "inkblade-XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int BadOptions(const std::string& error) {
    std::fprintf(stderr, "inkblade: %s\n", error.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The run's engine state: everything the facades hold, gone (with the background work
    // reading it waited for) before the process's static objects are.
    Engine::EngineContext context;
    std::vector<std::string> args(argv + 1, argv + argc);
    App::ParseResult parsed = App::ParseCommandLine(args);
    if (!parsed.error.empty()) return BadOptions(parsed.error);
    if (parsed.options.help) {
        std::fputs(App::UsageText().c_str(), stdout);
        return 0;
    }

    // No window without a display: play headless, away from the player's progress.
    std::string temporaryDataDir;
    if (!App::HasDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                         std::getenv("SDL_VIDEODRIVER")) &&
        App::NeedsWindow(parsed.options)) {
        if (parsed.options.dataDir.empty()) {
            temporaryDataDir = MakeTemporaryDataDir();
            if (temporaryDataDir.empty()) {
                std::fputs(
                    "inkblade: no display found, and no temporary data folder can be made "
                    "for a headless run instead (set DISPLAY, or give --headless with "
                    "--data-dir)\n",
                    stderr);
                return 1;
            }
        }
        const auto fallback = App::NoDisplayArguments(args, parsed.options, temporaryDataDir);
        parsed = App::ParseCommandLine(fallback);
        if (!parsed.error.empty()) return BadOptions(parsed.error);
        std::string added;
        for (std::size_t i = 0; i + args.size() < fallback.size(); ++i)
            added += (added.empty() ? "" : " ") + fallback[i];
        Say(fmt::format("No display found: playing without a window instead ({}).", added));
        if (!temporaryDataDir.empty())
            Say(
                fmt::format("Its data goes to the temporary folder {} (removed after a good "
                            "run); your own progress is not touched.",
                            temporaryDataDir));
    }

    App::Options options = parsed.options;
    std::error_code ec;
    App::MakePathsAbsolute(options, fs::current_path(ec));

    if (options.resetProgress) {
        const fs::path dataDir =
            options.dataDir.empty() ? Engine::Application::persistentDataPath() : options.dataDir;
        try {
            Say(App::ResetProgress(dataDir));
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "inkblade: %s\n", e.what());
            return 1;
        }
    }

    if (options.resourceDir.empty()) {
        const fs::path self = ExecutablePath(argv[0]);
        options.resourceDir = App::FindResourceRoot(self).string();
        if (options.resourceDir.empty()) {
            std::string looked;
            for (const fs::path& p : App::ResourceRootCandidates(self))
                looked += (looked.empty() ? "" : ", ") + p.string();
            std::fprintf(stderr,
                         "inkblade: no resources found next to the program (looked in %s); "
                         "give the folder with --resources\n",
                         looked.c_str());
            return 1;
        }
    }

    // Quiet by default; the log file keeps everything either way.
    const fs::path dataDir =
        options.dataDir.empty() ? Engine::Application::persistentDataPath() : options.dataDir;
    if (!options.verbose)
        Engine::Debug::SetStderrFilter(
            App::QuietTerminal(dataDir / Vortil::FirebaseWrapper::CacheFileName));

    App::GameHost host(options, options.headless ? nullptr : App::MakeWindowPresenter(options));
    host.SetOnLevelPlayed([verbose = options.verbose](const App::LevelRecord& level) {
        const std::string line = App::LevelLine(level);
        Engine::Debug::Log(line);
        if (!verbose) Say(line);
    });
    const int code = host.Run();
    if (options.autoplay) {
        const std::string summary = App::RunSummary(host.report());
        Say(summary);
    }
    Engine::Debug::SetStderrFilter({});

    if (!temporaryDataDir.empty()) {
        if (code == 0) {
            fs::remove_all(temporaryDataDir, ec);
        } else {
            Say(fmt::format("The run's log is kept in {}.",
                            (fs::path(temporaryDataDir) / App::GameHost::LogFileName).string()));
        }
    }
    return code;
}
