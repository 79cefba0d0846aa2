// Cost of the system service's start-up on an empty and on an existing preference store,
// of one level end with its save, and of its per-frame update driving the ad service.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "clients/ClientRegistry.h"
#include "clients/RecordingAnalyticsClient.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/World.h"
#include "services/AdService.h"
#include "services/SystemService.h"

namespace {

namespace fs = std::filesystem;
using Vortil::HyperCasual::AdService;
using Vortil::HyperCasual::SystemService;

// A world on the virtual clock, the preference store in a fresh folder, a recording
// analytics client, a phone-sized screen and three quality presets.
struct Bench {
    // The process id keeps two runs at the same time out of each other's folder.
    fs::path dir =
        fs::temp_directory_path() / ("inkblade-services-bench-" + std::to_string(getpid()));
    Clients::RecordingAnalyticsClient analytics;
    std::unique_ptr<Clients::ClientRegistry::Scope> clients;
    std::unique_ptr<Engine::World> world;
    // Starts at a fixed moment and moves only in Step, so the dates the service sees do not depend
    // on when the benchmark runs.
    SystemService::WallClock::time_point now = SystemService::WallClock::from_time_t(1714566896);

    // The folder is emptied and recreated before the store opens in it, and the world comes last,
    // once the screen, store and clients that its components may use are in place.
    Bench() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Engine::Debug::SetStderrEnabled(false);
        Engine::MainThreadQueue::BindToCurrentThread();
        Engine::Application::SetPersistentDataPath(dir.string());
        Engine::PlayerPrefs::Open(dir);
        Engine::Screen::SetSize(1080, 2340);
        Engine::Screen::SetDpi(420);
        clients = std::make_unique<Clients::ClientRegistry::Scope>(
            Clients::ClientRegistry::Set{&analytics});
        world = std::make_unique<Engine::World>();
    }
    // Takes things down in dependency order: the world goes first, while clients and store still
    // exist, then work left in the queue is run, and the folder is deleted only after the store is
    // closed.
    ~Bench() {
        world.reset();
        Engine::MainThreadQueue::Drain();
        clients.reset();
        Engine::PlayerPrefs::Close();
        Engine::QualitySettings::Reset();
        Engine::Screen::Reset();
        fs::remove_all(dir);
    }

    // Puts both services on one object and links them, but leaves the start to the caller, so that
    // ManualStart can be timed alone.
    SystemService& MakeService() {
        Engine::GameObject& go = world->CreateGameObject("SystemService");
        auto& service = go.AddComponent<SystemService>();
        service.adService = &go.AddComponent<AdService>();
        for (int resolution : {1024, 2048, 4096})
            service.resolutionSettings.urpAssets.push_back(
                std::make_shared<Engine::RenderPreset>("p", resolution));
        // The lambda holds this Bench by pointer, so the Bench must stay where it is for as long
        // as the service may ask for the time.
        service.SetWallClock([this] { return now; });
        return service;
    }
    // Moves the wall clock before the world steps, so code run in that step already sees the new
    // time. The argument affects the wall clock alone; the world's step takes no duration from it.
    void Step(double wallSeconds) {
        now += std::chrono::duration_cast<SystemService::WallClock::duration>(
            std::chrono::duration<double>(wallSeconds));
        world->Step();
    }
};

void ManualStart(benchmark::State& state, bool existingRecord) {
    Bench bench;
    if (existingRecord) {
        // One untimed start prepares the store, then its object is destroyed, so the timed
        // services inherit only what was kept outside it.
        SystemService& first = bench.MakeService();
        first.ManualStart();
        Engine::DestroyImmediate(first.gameObject());
    }
    for (auto _ : state) {
        state.PauseTiming();
        // An earlier iteration may have left a record, so the key is deleted before each start,
        // not just once.
        if (!existingRecord) Engine::PlayerPrefs::DeleteKey(SystemService::SaveDataKey);
        SystemService& service = bench.MakeService();
        state.ResumeTiming();
        service.ManualStart();
        state.PauseTiming();
        // Destroying the object at once and draining the queue while timing is paused keeps old
        // services and their queued work out of the next measurement.
        Engine::DestroyImmediate(service.gameObject());
        Engine::MainThreadQueue::Drain();
        state.ResumeTiming();
    }
}
void BM_SystemServiceManualStartEmptyStore(benchmark::State& state) {
    ManualStart(state, false);
}
void BM_SystemServiceManualStartExistingRecord(benchmark::State& state) {
    ManualStart(state, true);
}
BENCHMARK(BM_SystemServiceManualStartEmptyStore)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_SystemServiceManualStartExistingRecord)->Repetitions(5)->DisplayAggregatesOnly(true);

// Slow levels (20 frames per second) keep lowering the density, so every level end saves.
void BM_SystemServiceOnLevelEndWithSave(benchmark::State& state) {
    Bench bench;
    SystemService& service = bench.MakeService();
    service.ManualStart();
    for (int i = 0; i < 5; ++i) bench.Step(0.05);  // analytics ready: events go out at once
    for (auto _ : state) {
        state.PauseTiming();
        // Plays an untimed level of two 0.05 s frames, which is 0.1 s of wall time at 20 frames
        // per second.
        service.OnLevelStart();
        bench.Step(0.05);
        bench.Step(0.05);
        // Empties the recorded events so that the list does not grow with the number of
        // iterations.
        bench.analytics.Clear();
        state.ResumeTiming();
        service.OnLevelEnd();
    }
}
BENCHMARK(BM_SystemServiceOnLevelEndWithSave)->Repetitions(5)->DisplayAggregatesOnly(true);

void BM_SystemServiceUpdateWithAdService(benchmark::State& state) {
    Bench bench;
    SystemService& service = bench.MakeService();
    service.ManualStart();
    for (int i = 0; i < 5; ++i) bench.Step(1.0 / 60.0);  // the ad service has started
    // Update is called directly, without Step, so the wall clock stands still and no world frame
    // runs between calls; the figure is the cost of the call itself.
    for (auto _ : state) service.Update();
    benchmark::DoNotOptimize(service.Record()->totalPlayTime);
}
BENCHMARK(BM_SystemServiceUpdateWithAdService)->Repetitions(5)->DisplayAggregatesOnly(true);

}  // namespace
