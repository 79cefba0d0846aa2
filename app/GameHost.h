// One run of the game: sets up the process for it (data folder with the log file and the
// preference store, screen, resources, the component types, the outside clients, the
// seeded random numbers, audio), makes the world on the real or the virtual clock, loads
// and instantiates the game scene, and runs frames until the asked number of level cycles
// has finished, the application quits, or the frame limit is reached. With autoplay the
// built-in player draws the strokes. The report of the levels played is kept (and written
// with --report).
//
// Run returns the exit code: 0 when the run ended as asked, 1 on a failure (logged): the
// scene cannot be loaded, a game task fails (a level refused as it loads among them), the
// level loop stops, or a level does not end under the autoplay — a run with a window then
// shows the error screen until the window is closed; 4 (ProgressNotSavedExitCode) when a
// headless run played as asked but its progress could not be saved (said on the terminal
// and in the report). Everything the run set up is put back when Run returns, so runs can
// follow each other in one process (tests). Main thread only.
//
// Run is Start, Frame until it answers false, then Finish. A host that must not block
// (the browser, which calls back once per animation frame) makes those three calls itself.
//
// With --record the run is written as a replay; with --replay a recorded run is played
// again from its file instead of the options (seed, screen, clock, the progress it
// started from — in a data folder of its own) and checked hash by hash: 2 when the file
// is damaged or was made with other resources or another format (unless forced), 3 at
// the first hash that differs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/LevelCycleRecorder.h"
#include "app/Presenter.h"
#include "app/RunReport.h"

namespace Engine {
class World;
}

namespace App {

class GameHost {
public:
    // The game scene's resource path.
    static constexpr const char* ScenePath = "Scenes/Game";
    // Log file in the data folder.
    static constexpr const char* LogFileName = "inkblade.log";
    // With autoplay, a level that lasts longer than this many frames counts as stuck.
    static constexpr long long AutoplayCycleFrames = 60LL * 60 * 20;
    // The exit code of a headless run that played as asked but could not save its progress.
    static constexpr int ProgressNotSavedExitCode = 4;

    // `presenter` draws the frames of a windowed or offscreen run; null runs without one.
    explicit GameHost(Options options, std::unique_ptr<Presenter> presenter = nullptr);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    int Run();

    // Sets up the run and loads the scene; false when that failed (Finish then says 1).
    bool Start();
    // Runs one frame; false once the run is over (asked for levels or frames done, quit,
    // a failure), and on every call after that.
    bool Frame();
    // Puts back what the run set up, writes the report when asked, and returns the exit
    // code. Does nothing more when called again.
    int Finish();
    // The application hidden (a page in a background tab): the game is told it pauses and
    // Frame steps nothing until shown again; the time hidden is not counted.
    void SetHidden(bool hidden);
    bool hidden() const { return hidden_; }

    // Ends the run after the frame in which `done` first holds for the cycles finished so
    // far (checked as each cycle finishes), besides the options' limits.
    void SetStopWhen(std::function<bool(const std::vector<LevelRecord>&)> done) {
        stopWhen_ = std::move(done);
    }

    // Called with the world as soon as it is made, before the game scene comes (tests put
    // their own audio backend or components in it).
    void SetWorldReady(std::function<void(Engine::World&)> ready) {
        worldReady_ = std::move(ready);
    }

    // Called with each level cycle's record as it finishes.
    void SetOnLevelPlayed(std::function<void(const LevelRecord&)> played) {
        onLevelPlayed_ = std::move(played);
    }

    const RunReport& report() const { return report_; }
    // Wall-clock seconds from the start of the run (Start) to the end of the first frame.
    double startupSeconds() const { return startupSeconds_; }
    // Why the run failed; empty after a good run.
    const std::string& failure() const { return failure_; }

    // The resource folder used when none is given: the build's own.
    static std::string DefaultResourceRoot();
    // Registers every library's component types, data assets and animation operations.
    static void RegisterTypes();

    // Exit codes of a replay.
    static constexpr int ReplayRefused = 2;
    static constexpr int ReplayDiffers = 3;

    // Called after every frame (tests: disturb a replay).
    void SetAfterFrame(std::function<void(Engine::World&)> hook) { afterFrame_ = std::move(hook); }

private:
    struct Session;

    // One frame and the checks after it; false when the run is over (betweenCycles_ says
    // whether it ended as a level cycle ended, or in the middle of one).
    bool Step();
    // Reads the replay and takes the run's settings from it; false (failure set) if refused.
    bool LoadReplay(Session& session);
    void StartRecording(Session& session);
    // Holds a watched replay back to its asked speed.
    void PaceReplay(const Session& session);
    void UseVirtualTimeInServices(Engine::World& world);
    // With a window, the error screen (ErrorScreen.h) until the window is closed (or the
    // frame limit); offscreen only up to a frame limit.
    void ShowFailure(Engine::World& world);
    void OnMoment(int cycle, LevelCycleRecorder::Moment moment, const LevelRecord& level);

    Options options_;
    std::unique_ptr<Presenter> presenter_;
    std::function<bool(const std::vector<LevelRecord>&)> stopWhen_;
    std::function<void(Engine::World&)> worldReady_;
    std::function<void(const LevelRecord&)> onLevelPlayed_;
    std::function<void(Engine::World&)> afterFrame_;
    int failureCode_ = 1;
    std::optional<Options> asked_;  // the options as given, while a replay runs on its own
    RunReport report_;
    std::string failure_;
    double startupSeconds_ = 0;
    std::unique_ptr<Session> session_;  // from Start to Finish
    std::chrono::steady_clock::time_point wallStart_;
    std::size_t cyclesSeen_ = 0;
    bool running_ = false;
    bool hidden_ = false;
    bool betweenCycles_ = false;
};

}  // namespace App
