// The analytics gateway while Ready: events added (each one flushed at once) through the
// shipping local client into its JSON-lines file, and through a client that does nothing
// (the gateway's own cost).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "analytics/FirebaseWrapper.h"
#include "clients/LocalClients.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"

namespace {

using Vortil::FirebaseWrapper;
using Param = FirebaseWrapper::Param;

// Both LogEvent overloads discard the event, so a run with this client times the gateway without
// recording or file output.
class NullClient final : public Clients::IAnalyticsClient {
public:
    void CheckDependenciesAsync(CheckCallback onComplete) override {
        // The answer is posted, not given inside the call: onComplete runs at a later Drain, after
        // this method has returned, so the lambda holds its own copy.
        Engine::MainThreadQueue::Post(
            [onComplete] { onComplete(Clients::DependencyStatus::Available); });
    }
    // DoNotOptimize makes the pointer count as used, so the compiler cannot drop the work of
    // producing it.
    void LogEvent(std::string_view name) override { benchmark::DoNotOptimize(name.data()); }
    void LogEvent(std::string_view name, std::span<const Parameter> parameters) override {
        benchmark::DoNotOptimize(name.data());
        benchmark::DoNotOptimize(parameters.data());
    }
    void SetUserProperty(std::string_view, std::string_view) override {}
};

// The process id keeps benchmark processes running at the same time apart. Both benchmarks in one
// process get the same path; each removes the folder at its end and the next call creates it
// again.
std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() /
               ("inkblade-bench-analytics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Must run before the timed loop, so that start-up is not measured.
void MakeReady(FirebaseWrapper& wrapper) {
    wrapper.Initialize(false, false);
    wrapper.SetUserProperty({{"test_group_0", "A"}});
    // Each pass lets the workers finish, then runs what was posted to the main thread, including
    // NullClient's dependency answer. It repeats because a drained callback can start more work,
    // and it never returns if readiness never comes.
    while (!wrapper.AnalyticsReady()) {
        Engine::WorkerPool::WaitIdle();
        Engine::MainThreadQueue::Drain();
    }
}

// The three parameters are built anew for each event, so their cost is part of both results.
void AddLevelEnds(FirebaseWrapper& wrapper, int count) {
    for (int i = 0; i < count; ++i) {
        wrapper.AddEvent(FirebaseWrapper::EventType::LevelEnd,
                         {Param("level_time", 12.5), Param("avg_frame_time", 0.0166),
                          Param("total_play_time", 3600.0)});
    }
}

constexpr int Events = 100000;

void BM_Gateway_100kEventsReady_LocalClient(benchmark::State& state) {
    Engine::Debug::SetStderrEnabled(false);
    const auto folder = BenchFolder();
    Engine::Application::SetPersistentDataPath(folder.string());
    Vortil::FileWriter writer;
    Clients::LocalClients clients(folder.string());
    FirebaseWrapper wrapper(writer, clients.analytics());
    MakeReady(wrapper);
    for (auto _ : state) {
        AddLevelEnds(wrapper, Events);
        clients.recorder().Flush();  // every line on disk before the clock stops
        // Waiting for the workers and deleting the file stay outside the measured time.
        state.PauseTiming();
        Engine::WorkerPool::WaitIdle();
        std::filesystem::remove(clients.recorder().Path());
        state.ResumeTiming();
    }
    // Counts events, not loop passes: 3 iterations report 300,000 items.
    state.SetItemsProcessed(state.iterations() * Events);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Gateway_100kEventsReady_LocalClient)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Gateway_100kEventsReady_NullClient(benchmark::State& state) {
    Engine::Debug::SetStderrEnabled(false);
    const auto folder = BenchFolder();
    Engine::Application::SetPersistentDataPath(folder.string());
    Vortil::FileWriter writer;
    NullClient client;
    // Declared last, so it is destroyed before the client and writer passed to it.
    FirebaseWrapper wrapper(writer, client);
    MakeReady(wrapper);
    for (auto _ : state) AddLevelEnds(wrapper, Events);
    state.SetItemsProcessed(state.iterations() * Events);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Gateway_100kEventsReady_NullClient)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
