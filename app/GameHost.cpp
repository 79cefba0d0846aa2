#include "app/GameHost.h"

#include <fmt/format.h>
#include <chrono>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <unistd.h>
#include <utility>

#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"

#include "analytics/GameAnalyticsATTListener.h"
#include "app/ErrorScreen.h"
#include "clients/ClientRegistry.h"
#include "clients/LocalClients.h"
#include "engine/EngineTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StartupTimings.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/LazyAsset.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/Autoplay.h"
#include "game/GameTypes.h"
#include "game/GameplayTypes.h"
#include "game/LevelIndex.h"
#include "game/Main.h"
#include "game/ScreensTypes.h"
#include "services/ServicesCoreTypes.h"
#include "services/ServicesUiTypes.h"
#include "services/SystemService.h"
#include "sound/SoundTypes.h"

#ifndef INKBLADE_RESOURCE_DIR
#define INKBLADE_RESOURCE_DIR "resources"
#endif

namespace App {

namespace {

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

// Screenshot names: the cycle's number, the level number the screen shows and the moment
// ("03-level-2-win.png": the third level played, a second try at level 2).
std::string MomentFileName(int cycle, const LevelRecord& level, LevelCycleRecorder::Moment moment) {
    const char* what = moment == LevelCycleRecorder::Moment::FirstStrokeWait ? "wait"
                       : moment == LevelCycleRecorder::Moment::WinOverlay    ? "win"
                                                                             : "fail";
    return fmt::format("{:02}-level-{}-{}.png", cycle, level.levelIndex + 1, what);
}

// The roots a run reads from: the build's own resource folder (or the build tree's link
// to it) comes with the folder of what the build generates; any other folder (an
// installed game's, a test's copy) holds everything itself.
std::vector<std::string> ResourceRootsFor(const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::equivalent(folder, GameHost::DefaultResourceRoot(), ec))
        return {folder, INKBLADE_GENERATED_RESOURCE_DIR};
    return {folder};
}

// The game scene read on a worker, in the current context, and after it the template of
// the level the loop starts with (so that the first frame finds it read). The future holds
// both, or what the scene's load threw; a first level that cannot be read is left to the
// loop, which reports it.
struct StartupReads {
    std::shared_ptr<Engine::GameObjectTemplate> scene;
    std::shared_ptr<const Engine::GameObjectTemplate> firstLevel;
};

std::future<StartupReads> ReadInBackground(const char* scenePath, int levelIndex) {
    using Read = std::packaged_task<StartupReads()>;
    auto read = std::make_shared<Read>(
        [scenePath, levelIndex, context = &Engine::EngineContext::Current()] {
            const Engine::EngineContext::UseOnThisThread use(*context);
            StartupReads reads;
            reads.scene = Engine::Resources::Load<Engine::GameObjectTemplate>(scenePath);
            if (!reads.scene) return reads;
            try {
                reads.firstLevel = Main::LevelTemplate(levelIndex, *reads.scene);
            } catch (const std::exception&) {
                // Left to the level loop, which reports it in its own words.
            }
            return reads;
        });
    auto result = read->get_future();
    Engine::WorkerPool::Run([read] { (*read)(); });
    return result;
}

}  // namespace

// What a run sets up, in the order it is made; torn down in reverse.
struct GameHost::Session {
    // Replays first: the world's clock may be theirs, so they go after it.
    std::unique_ptr<ReplayPlayer> replay;
    std::unique_ptr<ReplayRecorder> recording;
    std::filesystem::path replayDataDir;  // made for a replay, removed after it
    std::filesystem::path dataDir;
    std::vector<std::string> previousResourceRoots;
    bool prefsOpen = false;
    std::unique_ptr<Clients::LocalClients> clients;
    std::unique_ptr<Clients::ClientRegistry::Scope> installedClients;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<LevelCycleRecorder> recorder;
    // Background loads wait while the first frame is made: it shows none of them.
    std::optional<Engine::Resources::BackgroundLoadHold> firstFrameHold;
    // The first level's template, read beside the scene, held until the first frame has
    // built it (the resource cache keeps only what someone holds).
    std::shared_ptr<const Engine::GameObjectTemplate> firstLevel;

    // The scene goes first: its components still use the clients and the store, and make
    // their last saves as they go.
    void EndScene() {
        recorder.reset();
        world.reset();
        Engine::WorkerPool::WaitIdle();
        Engine::MainThreadQueue::Drain();
    }

    ~Session() {
        // Loads still held were asked for by the scene, which goes now.
        if (firstFrameHold) firstFrameHold->Drop();
        EndScene();
        installedClients.reset();
        clients.reset();
        if (prefsOpen) Engine::PlayerPrefs::Close();
        Engine::Debug::SetLogFile({});
        Engine::Resources::UnloadAll();
        if (!previousResourceRoots.empty()) Engine::Resources::SetRoots(previousResourceRoots);
        if (!replayDataDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(replayDataDir, ignored);
        }
    }
};

GameHost::GameHost(Options options, std::unique_ptr<Presenter> presenter)
    : options_(std::move(options)), presenter_(std::move(presenter)) {}

GameHost::~GameHost() {
    // A run left unfinished (the page closed) still puts back what it set up.
    if (session_) Finish();
}

std::string GameHost::DefaultResourceRoot() {
    return INKBLADE_RESOURCE_DIR;
}

void GameHost::RegisterTypes() {
    RegisterAllGameTypes();
}

int GameHost::Run() {
    if (Start())
        while (Frame()) {
        }
    return Finish();
}

bool GameHost::Start() {
    if (session_) throw std::logic_error("GameHost::Start: the run has started already");
    wallStart_ = std::chrono::steady_clock::now();
    failure_.clear();
    failureCode_ = 1;
    report_ = RunReport{};
    startupSeconds_ = 0;
    asked_ = options_;  // a replay takes the run's settings from its file
    Engine::StartupTimings::Reset();
    cyclesSeen_ = 0;
    betweenCycles_ = false;
    session_ = std::make_unique<Session>();
    Session& session = *session_;
    try {
        Engine::MainThreadQueue::BindToCurrentThread();
        if (!options_.replayPath.empty() && !LoadReplay(session)) {
            running_ = false;
            return false;
        }

        // The data folder, with the log and the preference store in it.
        if (!options_.dataDir.empty()) Engine::Application::SetPersistentDataPath(options_.dataDir);
        session.dataDir = Engine::Application::persistentDataPath();
        std::error_code ec;
        std::filesystem::create_directories(session.dataDir, ec);
        if (!std::filesystem::is_directory(session.dataDir))
            throw std::runtime_error("cannot use the data folder '" + session.dataDir.string() +
                                     "'");
        Engine::Debug::SetLogFile(session.dataDir / LogFileName);
        Engine::PlayerPrefs::Open(session.dataDir);
        session.prefsOpen = true;
        if (session.replay) {
            // The progress the recorded run started from.
            const ReplayHeader& h = session.replay->replay().header;
            Engine::PlayerPrefs::DeleteAll();
            if (h.levelIndex) Engine::PlayerPrefs::SetInt(Main::LevelIndexKey, *h.levelIndex);
            if (h.saveData)
                Engine::PlayerPrefs::SetString(Vortil::HyperCasual::SystemService::SaveDataKey,
                                               *h.saveData);
        }

        Engine::Screen::SetSize(options_.screenWidth, options_.screenHeight);
        Engine::Screen::SetDpi(options_.screenDpi);

        const std::string resources =
            options_.resourceDir.empty() ? DefaultResourceRoot() : options_.resourceDir;
        if (!std::filesystem::is_directory(resources))
            throw std::runtime_error("no resource folder at '" + resources + "'");
        session.previousResourceRoots = Engine::Resources::Roots();
        Engine::Resources::SetRoots(ResourceRootsFor(resources));

        RegisterTypes();
        // The scene and the first level are read and parsed on a worker while the rest is
        // set up and the window opens (where there are no workers, when they are needed).
        std::future<StartupReads> startupReads =
            ReadInBackground(ScenePath, Game::LevelIndex::Peek(Main::LevelIndexKey));
        Engine::Random::InitState(options_.seed);
        Engine::AudioSystem::SetDefaultOutput(options_.headless ? Engine::AudioOutput::Virtual
                                                                : Engine::AudioOutput::Device);

        Engine::StartupTimings::Mark("store and types");
        session.clients = std::make_unique<Clients::LocalClients>(session.dataDir.string());
        session.installedClients =
            std::make_unique<Clients::ClientRegistry::Scope>(Clients::ClientRegistry::Set{
                &session.clients->analytics(), &session.clients->gameAnalytics(),
                &session.clients->socialNetwork()});

        Engine::WorldOptions worldOptions;
        worldOptions.clock = options_.clock == ClockMode::Virtual ? Engine::ClockKind::Virtual
                                                                  : Engine::ClockKind::Real;
        worldOptions.virtualStep = options_.frameStep;
        session.world = std::make_unique<Engine::World>(worldOptions);
        session.world->timeSettings().fixedDeltaTime =
            session.replay ? session.replay->replay().header.fixedStep
                           : session.world->timeSettings().fixedDeltaTime;
        if (session.replay) session.replay->Attach(*session.world);
        if (!options_.recordPath.empty()) StartRecording(session);
        // A fire-and-forget task that fails ends the game's loop: the run cannot go on.
        session.world->Tasks().SetUnobservedErrorHandler([this](std::exception_ptr error) {
            Engine::Debug::LogException(error);
            if (failure_.empty()) failure_ = "a game task failed: " + Describe(error);
        });
        if (presenter_) presenter_->Attach(*session.world);
        if (worldReady_) worldReady_(*session.world);

        session.recorder =
            std::make_unique<LevelCycleRecorder>(options_.autoplay ? AutoplayCycleFrames : 0);
        session.recorder->onCycleClosed = onLevelPlayed_;
        // The cycle in progress when the run stops is recorded too.
        if (options_.levels)
            session.recorder->ReserveCycles(static_cast<std::size_t>(*options_.levels) + 1);
        if (!options_.screenshotDir.empty()) {
            std::filesystem::create_directories(options_.screenshotDir, ec);
            LevelCycleRecorder* recorder = session.recorder.get();
            session.recorder->onMoment = [this, recorder](LevelCycleRecorder::Moment m,
                                                          const LevelRecord& l) {
                OnMoment(recorder->finishedCycles() + 1, m, l);
            };
        }

        session.firstFrameHold.emplace();
        Engine::WorkerPool::RunQueued();
        StartupReads reads = startupReads.get();
        const auto scene = std::move(reads.scene);
        session.firstLevel = std::move(reads.firstLevel);
        if (!scene) throw std::runtime_error(std::string("no game scene at '") + ScenePath + "'");
        Engine::Instantiate(*scene);
        Engine::StartupTimings::Mark("scene");
        // A recorded or replayed run times its services by the frames too, so that the
        // replay's levels time (and tune) exactly as the recorded ones did.
        if (options_.clock == ClockMode::Virtual || session.replay || session.recording)
            UseVirtualTimeInServices(*session.world);
        if (options_.autoplay)
            session.world->CreateGameObject("Autoplay").AddComponent<Game::Autoplay>();

    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        if (failure_.empty()) failure_ = e.what();
    }
    running_ = failure_.empty();
    return running_;
}

void GameHost::SetHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (!session_ || !session_->world) return;
    Engine::World& world = *session_->world;
    if (!hidden) world.SkipRealTime();
    world.SetApplicationPaused(hidden);
}

bool GameHost::Frame() {
    if (!running_) return false;
    if (hidden_) return true;
    try {
        running_ = Step();
        if (!running_ && !options_.screenshotPath.empty() && presenter_ &&
            !presenter_->SaveScreenshot(options_.screenshotPath))
            if (failure_.empty())
                failure_ = "cannot write the screenshot '" + options_.screenshotPath + "'";
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
        if (failure_.empty()) failure_ = e.what();
        running_ = false;
    }
    return running_;
}

int GameHost::Finish() {
    running_ = false;
    if (session_) {
        Session& session = *session_;
        if (session.recording && session.world) {
            try {
                session.recording->Finish(*session.world);
            } catch (const std::exception& e) {
                if (failure_.empty()) failure_ = e.what();
            }
        }
        if (session.recorder) {
            // A run that ended in the middle of a level reports it as unfinished.
            if (!betweenCycles_) session.recorder->Finish(*session.world);
            report_.levels = session.recorder->TakeLevels();
        }
        if (options_.timings && session.world && session.world->frameCount() > 0)
            std::fprintf(
                stderr, "frame phases (mean of %lld frames):\n%s", session.world->frameCount(),
                Engine::FramePhaseReport(session.world->totalPhases(), session.world->frameCount())
                    .c_str());
        // Before the scene goes: the error screen is drawn by the same world.
        if (!failure_.empty() && presenter_ && session.world) ShowFailure(*session.world);
        session.EndScene();
        if (session.prefsOpen && Engine::PlayerPrefs::Store().unsaved()) {
            report_.progressNotSaved = Engine::PlayerPrefs::Store().problem();
            Engine::Debug::LogError("inkblade: progress was not saved: " +
                                    report_.progressNotSaved);
        }
        report_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        if (!failure_.empty()) Engine::Debug::LogError("inkblade: " + failure_);
        session_.reset();

        if (!options_.reportPath.empty()) {
            try {
                report_.Write(options_.reportPath);
            } catch (const std::exception& e) {
                Engine::Debug::LogError(std::string("inkblade: ") + e.what());
                if (failure_.empty()) failure_ = e.what();
            }
        }
    }
    if (asked_) options_ = *std::exchange(asked_, std::nullopt);
    if (!failure_.empty()) return failureCode_;
    // A headless run has nobody to see the notice: its exit code says it. A replay's
    // progress is thrown away with its folder.
    if (options_.headless && options_.replayPath.empty() && !report_.progressNotSaved.empty())
        return ProgressNotSavedExitCode;
    return 0;
}

bool GameHost::LoadReplay(Session& session) {
    Replay replay;
    try {
        replay = ReadReplay(options_.replayPath);
    } catch (const ReplayError& e) {
        failure_ = e.what();
        failureCode_ = ReplayRefused;
        return false;
    }
    const ReplayHeader& h = replay.header;
    const std::string resources =
        options_.resourceDir.empty() ? DefaultResourceRoot() : options_.resourceDir;
    std::string refusal;
    if (h.format != ReplayHeader::CurrentFormat)
        refusal = fmt::format("{}: made in replay format {}; this game reads format {}",
                              options_.replayPath, h.format, ReplayHeader::CurrentFormat);
    else if (std::filesystem::is_directory(resources) &&
             h.resources != ResourceFolderHash(resources))
        refusal =
            fmt::format("{}: made with other resources (theirs hash to {}, '{}' to {})",
                        options_.replayPath, h.resources, resources, ResourceFolderHash(resources));
    if (!refusal.empty()) {
        if (!options_.replayForce) {
            failure_ = refusal + " (--replay-force plays it anyway)";
            failureCode_ = ReplayRefused;
            return false;
        }
        Engine::Debug::LogWarning("inkblade: " + refusal + "; played as forced");
    }
    if (h.gameVersion != Engine::Application::version())
        Engine::Debug::LogWarning("inkblade: the replay was made by version " + h.gameVersion);

    // The recorded run's settings; the autoplay stays off, as the file has its strokes.
    options_.seed = h.seed;
    options_.screenWidth = h.screenWidth;
    options_.screenHeight = h.screenHeight;
    options_.screenDpi = h.screenDpi;
    options_.clock = ClockMode::Virtual;  // the player's clock replaces it
    options_.frameStep = h.frameStep;
    options_.autoplay = false;
    options_.levels.reset();
    options_.frames = replay.frames;
    static int replays = 0;
    session.replayDataDir = std::filesystem::temp_directory_path() /
                            fmt::format("inkblade-replay-{}-{}", ::getpid(), replays++);
    std::error_code ec;
    std::filesystem::remove_all(session.replayDataDir, ec);
    options_.dataDir = session.replayDataDir.string();
    session.replay = std::make_unique<ReplayPlayer>(std::move(replay));
    return true;
}

void GameHost::StartRecording(Session& session) {
    ReplayHeader h;
    h.gameVersion = Engine::Application::version();
    h.resources = ResourceFolderHash(Engine::Resources::Root());
    h.seed = options_.seed;
    h.fixedStep = session.world->timeSettings().fixedDeltaTime;
    h.screenWidth = options_.screenWidth;
    h.screenHeight = options_.screenHeight;
    h.screenDpi = options_.screenDpi;
    h.clock = options_.clock;
    h.frameStep = options_.frameStep;
    h.autoplay = options_.autoplay;
    if (Engine::PlayerPrefs::HasKey(Main::LevelIndexKey))
        h.levelIndex = Engine::PlayerPrefs::GetInt(Main::LevelIndexKey);
    if (Engine::PlayerPrefs::HasKey(Vortil::HyperCasual::SystemService::SaveDataKey))
        h.saveData =
            Engine::PlayerPrefs::GetString(Vortil::HyperCasual::SystemService::SaveDataKey);
    session.recording =
        std::make_unique<ReplayRecorder>(options_.recordPath, h, options_.recordStates);
    session.recording->Attach(*session.world);
}

void GameHost::PaceReplay(const Session& session) {
    if (!options_.replaySpeed || !session.replay) return;
    // The recorded time so far, played at the asked speed.
    const double recorded = Engine::Time::realtimeSinceStartupAsDouble();
    const auto due =
        wallStart_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(recorded / *options_.replaySpeed));
    std::this_thread::sleep_until(due);
}

bool GameHost::Step() {
    Session& session = *session_;
    Engine::World& world = *session.world;
    LevelCycleRecorder& recorder = *session.recorder;
    // What the first frame did not show is read before the second: the sounds asked for,
    // and the templates of the levels not played yet, still checked, so bad data ends the
    // run with its own error.
    if (world.frameCount() == 1) {
        session.firstFrameHold.reset();
        session.firstLevel.reset();
        Engine::LoadLazyAssets();
    }
    if (session.replay) session.replay->BeforeFrame(world);
    world.Step();
    // Where there are no worker threads, queued work runs here, between frames.
    Engine::WorkerPool::RunQueued();
    if (world.frameCount() == 1) {
        startupSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
        Engine::StartupTimings::Mark("first frame");
        if (options_.timings)
            std::fprintf(stderr,
                         "start-up (ms since the program started, and each phase's own):\n%s",
                         Engine::StartupTimings::Report().c_str());
    }
    recorder.AfterFrame(world);
    if (afterFrame_) afterFrame_(world);
    if (session.recording || session.replay) {
        const LevelRecord* level = recorder.current();
        const int turn = level ? level->turns : 0;
        if (session.recording)
            session.recording->AfterFrame(world, turn, level ? level->levelIndex : 0);
        if (session.replay) {
            const std::string differs = session.replay->AfterFrame(
                world, turn,
                level ? fmt::format("level {} ({})", level->levelIndex, level->templatePath)
                      : std::string("no level"));
            if (!differs.empty() && failure_.empty()) {
                failure_ = differs;
                failureCode_ = ReplayDiffers;
            }
            PaceReplay(session);
        }
    }
    if (!failure_.empty()) return false;
    if (!recorder.failure().empty()) {
        failure_ = recorder.failure();
        return false;
    }
    if (options_.levels && recorder.finishedCycles() >= *options_.levels) {
        betweenCycles_ = true;
        return false;
    }
    if (stopWhen_ && recorder.levels().size() != cyclesSeen_) {
        cyclesSeen_ = recorder.levels().size();
        if (stopWhen_(recorder.levels())) {
            betweenCycles_ = true;
            return false;
        }
    }
    if (Engine::Application::quitRequested()) return false;
    if (options_.frames && world.frameCount() >= *options_.frames) return false;
    return true;
}

void GameHost::UseVirtualTimeInServices(Engine::World& world) {
    // Level times, frame times and so the resolution tuning follow the frames, not the
    // host's speed: the same seed gives the same analytics on any machine. Only the
    // dates (the first start) keep the real date.
    using WallClock = Vortil::HyperCasual::SystemService::WallClock;
    const WallClock::time_point start = WallClock::now();
    for (Vortil::HyperCasual::SystemService* service :
         world.FindObjectsOfType<Vortil::HyperCasual::SystemService>(true))
        service->SetWallClock([start] {
            return start +
                   std::chrono::duration_cast<WallClock::duration>(
                       std::chrono::duration<double>(Engine::Time::realtimeSinceStartupAsDouble()));
        });
}

void GameHost::ShowFailure(Engine::World& world) {
#ifdef __EMSCRIPTEN__
    // A page cannot wait in a loop: it shows the reason itself once the run is finished.
    (void)world;
    return;
#endif
    // Offscreen nobody closes the window: the screen stays only up to a frame limit.
    if (options_.offscreen && !options_.frames) return;
    try {
        ShowErrorScreen(world, failure_);
        do {
            world.Step();
        } while (!Engine::Application::quitRequested() &&
                 !(options_.frames && world.frameCount() >= *options_.frames));
        if (!options_.screenshotPath.empty()) presenter_->SaveScreenshot(options_.screenshotPath);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);  // the failure itself is already told
    }
}

void GameHost::OnMoment(int cycle, LevelCycleRecorder::Moment moment, const LevelRecord& level) {
    if (!presenter_) return;
    const std::filesystem::path file =
        std::filesystem::path(options_.screenshotDir) / MomentFileName(cycle, level, moment);
    // A missing picture is not worth stopping the run for; the presenter logs why.
    presenter_->SaveScreenshot(file);
}

}  // namespace App
