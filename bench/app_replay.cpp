// The cost of a replay's state hash: capturing the simulation's state and hashing it, on
// the busiest level in the middle of play (the state a hash point sees), and the same
// with the full state written as JSON (what --record-states adds).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "app/GameHost.h"
#include "app/SimulationState.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "game/Main.h"

namespace {

// Six enemies with up to five health, spreads, barrels and walls.
constexpr int BusiestLevelIndex = 12;
// Frames into the run: the level is loaded and a turn is under way.
constexpr long long MeasuredFrame = 400;

// Plays the busiest level headless under the built-in player and runs `measure` on the
// world once, at MeasuredFrame.
void AtBusyMoment(const std::function<void(Engine::World&)>& measure) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("inkblade-bench-replay-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    std::filesystem::create_directories(data, ec);
    Engine::PlayerPrefs::Open(data);
    Engine::PlayerPrefs::SetInt(Main::LevelIndexKey, BusiestLevelIndex);
    Engine::PlayerPrefs::Close();
    Engine::Debug::SetStderrEnabled(false);

    App::Options o;
    o.headless = true;
    o.autoplay = true;
    o.clock = App::ClockMode::Virtual;
    o.dataDir = data.string();
    o.frames = MeasuredFrame;
    App::GameHost host(o);
    host.SetAfterFrame([&](Engine::World& world) {
        if (world.frameCount() == MeasuredFrame) measure(world);
    });
    host.Run();
    Engine::Debug::SetStderrEnabled(true);
    std::filesystem::remove_all(data, ec);
}

void BM_StateHash(benchmark::State& state) {
    AtBusyMoment([&](Engine::World& world) {
        std::size_t objects = 0;
        for (auto _ : state) {
            const App::SimulationState s = App::SimulationState::Capture(world, 1);
            benchmark::DoNotOptimize(s.Hash());
            objects = s.objects().size();
        }
        state.counters["objects"] = static_cast<double>(objects);
    });
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMicrosecond);

void BM_StateHashWithFullState(benchmark::State& state) {
    AtBusyMoment([&](Engine::World& world) {
        std::size_t bytes = 0;
        for (auto _ : state) {
            const App::SimulationState s = App::SimulationState::Capture(world, 1);
            benchmark::DoNotOptimize(s.Hash());
            bytes = s.ToJson().dump().size();
        }
        state.counters["bytes"] = static_cast<double>(bytes);
    });
}
BENCHMARK(BM_StateHashWithFullState)->Unit(benchmark::kMicrosecond);

}  // namespace
