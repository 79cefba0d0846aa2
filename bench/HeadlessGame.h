// The headless game as the app sets it up for --headless --autoplay, in a temporary data
// folder, for the benchmarks that play it.
#pragma once

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "analytics/GameAnalyticsATTListener.h"
#include "clients/ClientRegistry.h"
#include "clients/LocalClients.h"
#include "engine/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/WorkerPool.h"
#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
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

namespace Bench {

// The level played most: six enemies with up to five health, spreads, barrels and walls.
inline constexpr int BusiestLevelIndex = 12;

inline void RegisterTypes() {
    RegisterAllGameTypes();
}

// A game for one benchmark at a time: the constructor brings it up to an instantiated scene, the
// caller advances it with world().Step(), and the destructor takes it down. Preferences, resources
// and log settings are reached through static calls, so a second live game would share them and
// lose its preferences when the first one goes.
class HeadlessGame {
public:
    explicit HeadlessGame(int levelIndex) {
        static std::atomic<int> counter{0};
        // Process id and counter keep the folders apart: in process 4242 the second game gets
        // inkblade-bench-4242-1. Leftovers of an earlier process with the same id are cleared, so
        // play starts without old progress.
        dataDir_ =
            std::filesystem::temp_directory_path() /
            ("inkblade-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Engine::MainThreadQueue::BindToCurrentThread();
        Engine::Debug::SetStderrEnabled(false);
        Engine::Application::SetPersistentDataPath(dataDir_.string());
        Engine::PlayerPrefs::Open(dataDir_);
        // Written before the scene is instantiated, so the level is in place by the time Main
        // exists.
        Engine::PlayerPrefs::SetInt(Main::LevelIndexKey, levelIndex);
        Engine::Screen::SetSize(1080, 2340);
        Engine::Screen::SetDpi(420);
        Engine::Resources::SetRoot(INKBLADE_RESOURCE_DIR);
        RegisterTypes();
        // A fixed seed lets repeated runs start from the same random sequence.
        Engine::Random::InitState(1);
        clients_ = std::make_unique<Clients::LocalClients>(dataDir_.string());
        // The set holds plain pointers into clients_, which therefore has to outlive installed_.
        installed_ = std::make_unique<Clients::ClientRegistry::Scope>(Clients::ClientRegistry::Set{
            &clients_->analytics(), &clients_->gameAnalytics(), &clients_->socialNetwork()});
        world_ = std::make_unique<Engine::World>();
        Engine::Instantiate(*Engine::Resources::Load<Engine::GameObjectTemplate>("Scenes/Game"));
        world_->CreateGameObject("Autoplay").AddComponent<Game::Autoplay>();
        main_ = world_->FindObjectOfType<Main>();
    }
    ~HeadlessGame() {
        // The world goes first, while the services its objects may use still exist. Background
        // work is then waited for before the queue is drained, so that anything it posted is
        // handled too, and only then are the clients withdrawn and destroyed.
        world_.reset();
        Engine::WorkerPool::WaitIdle();
        Engine::MainThreadQueue::Drain();
        installed_.reset();
        clients_.reset();
        Engine::PlayerPrefs::Close();
        Engine::Resources::UnloadAll();
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    Engine::World& world() { return *world_; }
    Main& main() { return *main_; }

private:
    std::filesystem::path dataDir_;
    // If the constructor throws, the destructor does not run; this declaration order still
    // destroys the world first and the clients last.
    std::unique_ptr<Clients::LocalClients> clients_;
    std::unique_ptr<Clients::ClientRegistry::Scope> installed_;
    std::unique_ptr<Engine::World> world_;
    // Owned by world_ and not valid after it is reset.
    Main* main_ = nullptr;
};

}  // namespace Bench
