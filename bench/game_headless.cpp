// The headless game under the built-in player: simulated frames per wall-clock second on
// the busiest level, and the start-up of the game scene to its first frame. The setup is
// the one the app makes for --headless --autoplay, in a temporary data folder.
#include <benchmark/benchmark.h>

#include "bench/HeadlessGame.h"

namespace {

using Bench::BusiestLevelIndex;
using Bench::HeadlessGame;

// One iteration is one frame of the busiest level, played by the autoplay; the level is
// replayed whenever the loop would move on, so every frame measured is of that level.
void BM_HeadlessFramesOnTheBusiestLevel(benchmark::State& state) {
    HeadlessGame game(BusiestLevelIndex);
    game.world().StepUntil([&] { return game.main().level.Get() != nullptr; }, 600);
    for (auto _ : state) {
        game.world().Step();
        if (game.main().levelIndex != BusiestLevelIndex) game.main().levelIndex = BusiestLevelIndex;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFramesOnTheBusiestLevel)->MinTime(5.0);

// From nothing set up to the end of the first frame: types registered, store and clients
// opened, the scene loaded (its templates and assets read) and instantiated, one frame.
void BM_StartUpToTheFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Resources::UnloadAll();  // read every file again, as a fresh process does
        auto game = std::make_unique<HeadlessGame>(0);
        game->world().Step();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToTheFirstFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
