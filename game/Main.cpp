#include "game/Main.h"

#include <coroutine>
#include <string>

#include "clients/ClientRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "game/FloorColorHandler.h"
#include "game/Level.h"
#include "game/LevelCheck.h"
#include "game/LevelIndex.h"
#include "game/Line.h"
#include "game/MainUi.h"
#include "services/SystemService.h"

namespace {
// Parks a coroutine whose component is gone: it never resumes and goes with its task.
constexpr std::suspend_always Gone{};
}  // namespace

// The scene's own services and screens, as Main's settings name them.
class Main::SceneCollaborators final : public Main::Collaborators {
public:
    explicit SceneCollaborators(Main& main) : main_(main) {}

    void ManualStart() override { Service().ManualStart({}, {}); }
    void OnLevelStart() override { Service().OnLevelStart(); }
    void OnLevelEnd() override { Service().OnLevelEnd(); }
    void OnLevelFail() override { Service().OnLevelFail(); }
    Engine::Task<> ShowInterstitialAsync() override {
        Vortil::HyperCasual::SystemService& service = Service();
        // Started apart from the await: no temporaries inside a co_await expression.
        const Engine::RoutineHandle routine = service.StartCoroutine(service.CoShowInterstitial());
        co_await routine;
    }
    bool LastAdShown() const override { return Service().LastAdShown(); }
    bool AdPlaying() const override { return Service().AdPlaying(); }
    void StartLevelScreen(::Line& line) override { Ui().StartLevel(line); }
    void StartFloor(int levelIndex) override {
        if (!main_.floorColorHandler) throw Engine::Exception("Main: floorColorHandler is not set");
        main_.floorColorHandler->StartLevel(levelIndex);
    }
    Engine::Task<> ShowWinAsync() override { return Ui().ShowWinAsync(); }
    Engine::Task<> ShowFailAsync() override { return Ui().ShowFailAsync(); }

private:
    Vortil::HyperCasual::SystemService& Service() const {
        if (!main_.systemService) throw Engine::Exception("Main: systemService is not set");
        return *main_.systemService;
    }
    MainUi& Ui() const {
        if (!main_.mainUi) throw Engine::Exception("Main: mainUi is not set");
        return *main_.mainUi;
    }
    Main& main_;
};

Main::Main() = default;
Main::~Main() = default;

void Main::SetCollaborators(std::unique_ptr<Collaborators> replacement) {
    collaborators = std::move(replacement);
}

Main::Collaborators& Main::Scene() {
    if (!collaborators) collaborators = std::make_unique<SceneCollaborators>(*this);
    return *collaborators;
}

void Main::Start() {
    StartClients();
    Scene().ManualStart();
    levelIndex = Game::LevelIndex::Load(LevelIndexKey);
    GameLoop().Forget();
}

void Main::StartClients() {
    // The outside clients only report; a failure there must not stop the game.
    try {
        Clients::ISocialNetworkClient& social = Clients::ClientRegistry::SocialNetwork();
        if (social.IsInitialized()) {
            social.SendAppActivation();
        } else {
            social.Initialize([] {
                Clients::ISocialNetworkClient& client = Clients::ClientRegistry::SocialNetwork();
                if (!client.IsInitialized()) return;
                client.SendAppActivation();
                Clients::ClientRegistry::GameAnalytics().SendDesignEvent(
                    "Facebook SDK Initialized");
                Engine::Debug::Log("Facebook SDK Initialized");
            });
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    try {
        Clients::ClientRegistry::GameAnalytics().SendDesignEvent("GameStarted");
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void Main::Update() {
    if (!Scene().AdPlaying()) interstitialTimer += Engine::Time::unscaledDeltaTime();
}

void Main::OnDestroy() {
    isGameLoopRunning = false;
}

Engine::Task<> Main::GameLoop() {
    Engine::Ref<Main> self(this);
    isGameLoopRunning = true;
    // The flag is read between cycles only: clearing it lets the cycle in progress end.
    while (isGameLoopRunning) {
        co_await GameLoopAsync();
        if (!self) co_await Gone;
    }
}

Engine::Task<> Main::GameLoopAsync() {
    Engine::Ref<Main> self(this);
    Collaborators& scene = Scene();
    scene.OnLevelStart();
    co_await LoadLevelAsync();
    if (!self) co_await Gone;
    if (!level->Line())
        throw Engine::Exception("level " + level->gameObject().Name() + " has no line");
    scene.StartLevelScreen(*level->Line());
    scene.StartFloor(levelIndex);
    const bool cleared = co_await level->RunAsync();
    if (!self) co_await Gone;
    if (cleared) {
        scene.OnLevelEnd();
        // Stored before the win screen: quitting during it keeps the win.
        levelIndex = Game::LevelIndex::Next(levelIndex);
        Engine::PlayerPrefs::SetInt(LevelIndexKey, levelIndex);
        co_await scene.ShowWinAsync();
        if (!self) co_await Gone;
    } else {
        co_await scene.ShowFailAsync();
        if (!self) co_await Gone;
        scene.OnLevelFail();
    }
    if (interstitialTimer >= interstitialInterval) {
        co_await scene.ShowInterstitialAsync();
        if (!self) co_await Gone;
        if (scene.LastAdShown()) interstitialTimer = 0;
    }
}

std::shared_ptr<const Engine::GameObjectTemplate> Main::LevelTemplate(int levelIndex,
                                                                      const LevelBundle* bundle) {
    if (Game::LevelIndex::PlaysTutorial(levelIndex))
        return Engine::Resources::Load<Engine::GameObjectTemplate>(TutorialPath);
    if (!bundle || bundle->Levels.empty()) return nullptr;
    return bundle->Levels[Game::LevelIndex::Cycle(levelIndex, bundle->Levels.size())].Get();
}

namespace {

// The settings of the first Main in a template's tree; null where there is none.
const Engine::Json* MainSettings(const Engine::GameObjectTemplate::Node& node) {
    for (const auto& component : node.components)
        if (component.type && component.type->Id() == typeid(Main)) return &component.settings;
    for (const auto& child : node.children)
        if (const Engine::Json* found = MainSettings(child)) return found;
    return nullptr;
}

}  // namespace

std::shared_ptr<const Engine::GameObjectTemplate> Main::LevelTemplate(
    int levelIndex, const Engine::GameObjectTemplate& scene) {
    if (Game::LevelIndex::PlaysTutorial(levelIndex)) return LevelTemplate(levelIndex, nullptr);
    const Engine::Json* settings = MainSettings(scene.root());
    if (!settings) return nullptr;
    const auto bundle = settings->find("levelBundle");
    if (bundle == settings->end() || !bundle->is_object()) return nullptr;
    const auto path = bundle->find("asset");
    if (path == bundle->end() || !path->is_string()) return nullptr;
    // Read with the scene already: this finds it in the resource cache.
    const auto asset = Engine::Resources::Load<LevelBundle>(path->get<std::string>());
    return LevelTemplate(levelIndex, asset.get());
}

Engine::Task<> Main::LoadLevelAsync() {
    Engine::Ref<Main> self(this);
    if (level) {
        Engine::Destroy(level->gameObject());
        level = nullptr;
        co_await Engine::NextFrame();  // the old level is gone before the new one comes
        if (!self) co_await Gone;
    }

    // The loop's own index, not a store read: a store that cannot be written must not
    // hold the loop at the tutorial.
    const std::shared_ptr<const Engine::GameObjectTemplate> levelTemplate =
        LevelTemplate(levelIndex, levelBundle.get());
    if (!levelTemplate) {
        Engine::Debug::LogError("レベルがないよ!! LevelIndex" + std::to_string(levelIndex));
        throw Engine::Exception("no level template for level index " + std::to_string(levelIndex));
    }

    Engine::GameObject& instance = Engine::Instantiate(*levelTemplate, worldRoot.Get(), false);
    level = instance.GetComponent<::Level>();
    if (!level) {
        Engine::Destroy(instance);
        throw Engine::Exception("level template " + levelTemplate->file() +
                                " has no Level at its root");
    }
    try {
        Game::CheckLevel(*level, levelTemplate->file());
    } catch (...) {
        // Refused before it plays a frame: nothing of it may reach the physics.
        level = nullptr;
        Engine::DestroyImmediate(instance);
        throw;
    }
    level->SetSystemService(systemService.Get());
    // Room for what playing it again will need, taken now rather than in its frames.
    level->gameObject().world().ReserveAhead();
}
