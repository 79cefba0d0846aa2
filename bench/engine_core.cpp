// Cost of one frame of the engine's core work: components updating, tasks waiting for the
// next frame, tweens running, a UI screen under the pointer; and of an event stream's
// notification. Each benchmark also counts the heap allocations made per frame once the
// scene has settled ("allocs/frame"); an empty frame gives the loop's own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/async/Tween.h"
#include "engine/events/Subject.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Counting global allocator: this benchmark executable only. Kept out of line so that the
// compiler does not pair an inlined free with the operator new it sees.
namespace {
std::atomic<long long> allocationCount{0};
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace Engine;

constexpr int kSettleFrames = 10;  // lists and buffers reach their working size
constexpr int kCountFrames = 1000;

// Allocations per frame of a world with nothing in it: the frame loop's own.
double EmptyFrameAllocations() {
    static const double perFrame = [] {
        World empty;
        empty.StepFrames(kSettleFrames);
        const long long before = allocationCount.load();
        empty.StepFrames(kCountFrames);
        return static_cast<double>(allocationCount.load() - before) / kCountFrames;
    }();
    return perFrame;
}

// Steps the world once per iteration and reports the allocations made while timing, in
// all and beyond those of an empty frame.
void RunFrames(benchmark::State& state, World& world) {
    world.StepFrames(kSettleFrames);
    const long long before = allocationCount.load();
    for (auto _ : state) world.Step();
    const double perFrame = static_cast<double>(allocationCount.load() - before) /
                            static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    state.counters["beyond empty"] = perFrame - EmptyFrameAllocations();
}

void BM_EmptyFrame(benchmark::State& state) {
    EmptyFrameAllocations();
    World world;
    RunFrames(state, world);
}
BENCHMARK(BM_EmptyFrame)->Repetitions(5)->DisplayAggregatesOnly(true);

// A component doing a little per-frame work, as game components do.
class Spinner final : public Component {
public:
    void Update() override {
        angle_ += 90.0f * Time::deltaTime();
        if (angle_ > 360.0f) angle_ -= 360.0f;
        benchmark::DoNotOptimize(angle_);
    }

private:
    float angle_ = 0.0f;
};

void BM_FrameWith1000ComponentsUpdating(benchmark::State& state) {
    EmptyFrameAllocations();
    World world;
    for (int i = 0; i < 1000; ++i) world.CreateGameObject("Spinner").AddComponent<Spinner>();
    RunFrames(state, world);
}
BENCHMARK(BM_FrameWith1000ComponentsUpdating)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

Task<void> EveryFrame(long long& resumes) {
    for (;;) {
        co_await NextFrame();
        ++resumes;
    }
}

void BM_10000TasksAwaitingTheNextFrame(benchmark::State& state) {
    EmptyFrameAllocations();
    World world;
    long long resumes = 0;
    std::vector<Task<void>> tasks;
    tasks.reserve(10000);
    for (int i = 0; i < 10000; ++i) tasks.push_back(EveryFrame(resumes));
    RunFrames(state, world);
    state.counters["resumes/frame"] = benchmark::Counter(
        static_cast<double>(resumes) / static_cast<double>(state.iterations() + kSettleFrames));
    tasks.clear();  // before the world: each task's wait node leaves the scheduler
}
BENCHMARK(BM_10000TasksAwaitingTheNextFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

Task<void> AwaitTween(Tweener tween) {
    co_await tween;
}

// 10,000 float tweens looping for ever; with an argument of 1, each is awaited by a task.
void BM_10000RunningTweens(benchmark::State& state) {
    EmptyFrameAllocations();
    World world;
    std::vector<float> values(10000, 0.0f);
    std::vector<Task<void>> waiting;
    for (std::size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        auto tween = Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f,
                               0.5f + 0.0001f * static_cast<float>(i))
                         .SetLoops(-1, LoopType::Yoyo);
        if (state.range(0)) waiting.push_back(AwaitTween(tween));
    }
    RunFrames(state, world);
    benchmark::DoNotOptimize(values.data());
    state.counters["running"] = static_cast<double>(world.Tweens().ActiveCount());
    waiting.clear();
}
BENCHMARK(BM_10000RunningTweens)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The same on the fixed step in real time (the slow-down's kind), a fixed step per frame.
void BM_10000RunningFixedStepTweens(benchmark::State& state) {
    EmptyFrameAllocations();
    World world(WorldOptions{ClockKind::Virtual, 0.02});
    std::vector<float> values(10000, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f)
            .SetUpdate(UpdateType::Fixed, true)
            .SetLoops(-1, LoopType::Restart);
    }
    RunFrames(state, world);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_10000RunningFixedStepTweens)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// One notification reaching ten subscribers whose handlers capture more than a function
// object holds in place (a name, as the game's handlers often do).
void BM_StreamNotifyingTenSubscribers(benchmark::State& state) {
    Subject<int> stream;
    std::vector<Subscription> subscriptions;
    long long sum = 0;
    for (int i = 0; i < 10; ++i) {
        std::string name = "subscriber " + std::to_string(i);
        subscriptions.push_back(stream.Subscribe(
            [&sum, name](int v) { sum += v + static_cast<long long>(name.size()); }));
    }
    const long long before = allocationCount.load();
    int value = 0;
    for (auto _ : state) stream.OnNext(++value);
    benchmark::DoNotOptimize(sum);
    state.counters["allocs/notification"] = static_cast<double>(allocationCount.load() - before) /
                                            static_cast<double>(state.iterations());
}
BENCHMARK(BM_StreamNotifyingTenSubscribers)->Repetitions(5)->DisplayAggregatesOnly(true);

// A menu screen: an overlay canvas with a vertical group of 20 buttons, each an image
// with a label, and the mouse resting over one of them.
void BM_FrameWithAUiScreenUnderThePointer(benchmark::State& state) {
    EmptyFrameAllocations();
    World world;
    GameObject& canvas = world.CreateGameObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    GameObject& list = world.CreateGameObject("List", &canvas.transform());
    RectTransform::Of(list).SetSizeDelta({600, 1800});
    list.AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < 20; ++i) {
        GameObject& item = world.CreateGameObject("Button", &list.transform());
        RectTransform::Of(item).SetSizeDelta({600, 80});
        item.AddComponent<Image>();
        item.AddComponent<Button>();
        GameObject& label = world.CreateGameObject("Label", &item.transform());
        RectTransform::Of(label).SetSizeDelta({500, 60});
        label.AddComponent<Text>().SetText("Level");
    }
    Input::InjectMove({540, 1170});
    RunFrames(state, world);
}
BENCHMARK(BM_FrameWithAUiScreenUnderThePointer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
