// Per-frame costs of the ad service's load timers (the shipped keys: the interstitial
// stays loading and the ready query runs once per interval) and of the frame-rate overlay
// with its text shown.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "services/AdKeys.h"
#include "services/AdKeysXXX.h"
#include "services/AdService.h"
#include "services/FpsView.h"

namespace {

void BM_AdServiceManualUpdate(benchmark::State& state) {
    Engine::MainThreadQueue::BindToCurrentThread();
    Engine::Debug::SetStderrEnabled(false);
    Engine::World world;
    Vortil::AdKeys::ClearProviders();
    Vortil::AdKeysXXX::Register();
    auto& ads = world.CreateGameObject("Ads").AddComponent<Vortil::HyperCasual::AdService>();
    ads.StartCoroutine(ads.CoStart(nullptr, nullptr));
    world.StepFrames(2);
    for (auto _ : state) {
        ads.ManualUpdate();
        benchmark::DoNotOptimize(ads.LoadStateCheckTimer());
    }
    Vortil::AdKeys::ClearProviders();
}
BENCHMARK(BM_AdServiceManualUpdate);

void BM_FpsViewFrameWithText(benchmark::State& state) {
    Engine::MainThreadQueue::BindToCurrentThread();
    Engine::World world;
    auto& go = world.CreateGameObject("FpsView");
    auto& label = go.AddComponent<Engine::Text>();
    auto& view = go.AddComponent<Vortil::FpsView>();
    view.text = &label;
    view.Show(nullptr);
    float dt = 0.016f;
    for (auto _ : state) {
        view.Advance(dt);
        dt = dt == 0.016f ? 0.017f : 0.016f;
        benchmark::DoNotOptimize(label.text().data());
    }
}
BENCHMARK(BM_FpsViewFrameWithText);

}  // namespace
