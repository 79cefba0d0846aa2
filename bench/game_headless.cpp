// The headless game under the built-in player: simulated frames per wall-clock second on
// the busiest level, and the start-up of the game scene to its first frame. The setup is
// the one the app makes for --headless --autoplay, in a temporary data folder.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "analytics/GameAnalyticsATTListener.h"
#include "clients/ClientRegistry.h"
#include "clients/LocalClients.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/EngineTypes.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/Autoplay.h"
#include "game/GameTypes.h"
#include "game/GameplayTypes.h"
#include "game/Main.h"
#include "game/ScreensTypes.h"
#include "services/ServicesCoreTypes.h"
#include "services/ServicesUiTypes.h"
#include "sound/SoundTypes.h"

namespace {

// The level played most: six enemies with up to five health, spreads, barrels and walls.
constexpr int BusiestLevelIndex = 12;

void RegisterTypes() {
    RegisterAllGameTypes();
}

class HeadlessGame {
public:
    explicit HeadlessGame(int levelIndex) {
        static std::atomic<int> counter{0};
        dataDir_ =
            std::filesystem::temp_directory_path() /
            ("inkblade-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Engine::MainThreadQueue::BindToCurrentThread();
        Engine::Debug::SetStderrEnabled(false);
        Engine::Application::SetPersistentDataPath(dataDir_.string());
        Engine::PlayerPrefs::Open(dataDir_);
        Engine::PlayerPrefs::SetInt(Main::LevelIndexKey, levelIndex);
        Engine::Screen::SetSize(1080, 2340);
        Engine::Screen::SetDpi(420);
        Engine::Resources::SetRoot(INKBLADE_RESOURCE_DIR);
        RegisterTypes();
        Engine::Random::InitState(1);
        clients_ = std::make_unique<Clients::LocalClients>(dataDir_.string());
        installed_ = std::make_unique<Clients::ClientRegistry::Scope>(Clients::ClientRegistry::Set{
            &clients_->analytics(), &clients_->gameAnalytics(), &clients_->socialNetwork()});
        world_ = std::make_unique<Engine::World>();
        Engine::Instantiate(*Engine::Resources::Load<Engine::GameObjectTemplate>("Scenes/Game"));
        world_->CreateGameObject("Autoplay").AddComponent<Game::Autoplay>();
        main_ = world_->FindObjectOfType<Main>();
    }
    ~HeadlessGame() {
        world_.reset();
        Engine::WorkerPool::WaitIdle();
        Engine::MainThreadQueue::Drain();
        installed_.reset();
        clients_.reset();
        Engine::PlayerPrefs::Close();
        Engine::Resources::UnloadAll();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    Engine::World& world() { return *world_; }
    Main& main() { return *main_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Clients::LocalClients> clients_;
    std::unique_ptr<Clients::ClientRegistry::Scope> installed_;
    std::unique_ptr<Engine::World> world_;
    Main* main_ = nullptr;
};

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
