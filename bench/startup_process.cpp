// Whole-process start-up of the game beside a bare SDL2 + OpenGL 3.3 program, in the
// same run: each iteration starts both (the game with --offscreen --frames 1, the bare
// program with its one swap) and waits for them to exit, alternating so that both see
// the same machine. Counters: wall milliseconds of each and their ratio, and the peak
// memory of each (MiB) and their ratio. The first-start variant gives the game an empty
// data folder every time. The window variant needs an X server (DISPLAY).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double ms = 0;
    double peakMiB = 0;
    bool ok = false;
};

Run Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// `firstStart`: every start finds an empty data folder (no preferences, no kept programs).
void StartUpBesideTheBareProgram(benchmark::State& state, bool window, bool firstStart = false) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no X server: set DISPLAY (for example under xvfb-run)");
        return;
    }
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("inkblade-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dataDir);
    const std::vector<std::string> env = {
        std::string("SDL_VIDEODRIVER=") + (window ? "x11" : "offscreen"), "ALSOFT_DRIVERS=null"};
    std::vector<std::string> game = {INKBLADE_GAME_EXE, "--frames", "1", "--data-dir",
                                     dataDir.string()};
    if (!window) game.insert(game.begin() + 1, "--offscreen");
    const std::vector<std::string> bare = {INKBLADE_BARE_EXE};
    double gameMs = 0, bareMs = 0, gameMiB = 0, bareMiB = 0;
    long long runs = 0;
    for (auto _ : state) {
        if (firstStart) {
            state.PauseTiming();
            std::filesystem::remove_all(dataDir);
            std::filesystem::create_directories(dataDir);
            state.ResumeTiming();
        }
        const Run g = Start(game, env);
        const Run b = Start(bare, env);
        if (!g.ok || !b.ok) {
            state.SkipWithError(g.ok ? "the bare program failed" : "the game failed");
            break;
        }
        gameMs += g.ms;
        bareMs += b.ms;
        gameMiB += g.peakMiB;
        bareMiB += b.peakMiB;
        ++runs;
    }
    std::filesystem::remove_all(dataDir);
    if (!runs) return;
    const double n = static_cast<double>(runs);
    state.counters["game_ms"] = gameMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = gameMs / bareMs;
    state.counters["game_MiB"] = gameMiB / n;
    state.counters["bare_MiB"] = bareMiB / n;
    state.counters["memory_ratio"] = gameMiB / bareMiB;
}

void BM_StartUpOffscreenBesideTheBareProgram(benchmark::State& state) {
    StartUpBesideTheBareProgram(state, false);
}
BENCHMARK(BM_StartUpOffscreenBesideTheBareProgram)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

void BM_FirstStartOffscreenBesideTheBareProgram(benchmark::State& state) {
    StartUpBesideTheBareProgram(state, false, true);
}
BENCHMARK(BM_FirstStartOffscreenBesideTheBareProgram)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

void BM_StartUpInAWindowBesideTheBareProgram(benchmark::State& state) {
    StartUpBesideTheBareProgram(state, true);
}
BENCHMARK(BM_StartUpInAWindowBesideTheBareProgram)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

}  // namespace
