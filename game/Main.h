// The game's root component, once in the game scene. At start-up it starts the outside
// clients and the system service, reads the number of levels won from the preference
// store ("levelIndex") and starts the level loop: announce the level, load it, prepare
// the screen, run it, on a win advance and store the counter (before the win screen, so
// quitting during it keeps the win), show the win or fail screen, and offer an
// interstitial once enough real time has passed since the last one. Any stored int plays
// (game/LevelIndex.h).
// The pacing timer counts real (unscaled) seconds while no ad is on screen.
#pragma once

#include <memory>

#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "game/LevelBundle.h"

class Level;
class Line;
class MainUi;
namespace Z_Game::Scripts {
class FloorColorHandler;
}
namespace Vortil::HyperCasual {
class SystemService;
}

class Main : public Engine::Component {
public:
    // The preference-store key of the number of levels won.
    static constexpr const char* LevelIndexKey = "levelIndex";
    // The tutorial's resource path, played while no level has been won.
    static constexpr const char* TutorialPath = "Levels/1-tutorial";

    // What the loop asks of the scene's services and screens. By default the components
    // set below; tests hand in their own.
    class Collaborators {
    public:
        virtual ~Collaborators() = default;
        virtual void ManualStart() = 0;
        virtual void OnLevelStart() = 0;
        virtual void OnLevelEnd() = 0;
        virtual void OnLevelFail() = 0;
        // Runs the service's interstitial routine to its end.
        virtual Engine::Task<> ShowInterstitialAsync() = 0;
        virtual bool LastAdShown() const = 0;
        virtual bool AdPlaying() const = 0;
        virtual void StartLevelScreen(::Line& line) = 0;
        virtual void StartFloor(int levelIndex) = 0;
        virtual Engine::Task<> ShowWinAsync() = 0;
        virtual Engine::Task<> ShowFailAsync() = 0;
    };

    // --- settings (scene data) ---
    Engine::Ref<Vortil::HyperCasual::SystemService> systemService;
    Engine::Ref<Engine::Transform> worldRoot;  // parent of each level instance
    std::shared_ptr<const LevelBundle> levelBundle;
    Engine::Ref<MainUi> mainUi;
    float interstitialInterval = 30;  // real seconds between two shown interstitials
    Engine::Ref<Z_Game::Scripts::FloorColorHandler> floorColorHandler;

    // --- run-time state ---
    float interstitialTimer = 0;  // real seconds since the last shown interstitial
    bool isGameLoopRunning = false;
    Engine::Ref<::Level> level;  // the level now loaded
    int levelIndex = 0;          // levels won; 0 plays the tutorial next

    Main();
    ~Main() override;

    // One cycle of the level loop.
    Engine::Task<> GameLoopAsync();
    // Replaces the loaded level with the one for levelIndex (the loop's own count, which
    // the store mirrors). A level that fails its checks (LevelCheck.h) is refused: gone
    // again at once, the task fails with the error.
    Engine::Task<> LoadLevelAsync();

    // The template the loop plays at `levelIndex`: the tutorial or the bundle's entry, read
    // now if it was not yet; null when there is none. Any thread.
    static std::shared_ptr<const Engine::GameObjectTemplate> LevelTemplate(
        int levelIndex, const LevelBundle* bundle);
    // The same, for a game scene that is read but not built: the bundle is the one its Main
    // names. Null where the scene has no Main or names no bundle. Any thread (the start-up
    // reads the first level while the window opens).
    static std::shared_ptr<const Engine::GameObjectTemplate> LevelTemplate(
        int levelIndex, const Engine::GameObjectTemplate& scene);

    // Replaces the scene's services and screens before start-up (null: back to the scene's).
    void SetCollaborators(std::unique_ptr<Collaborators> collaborators);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    class SceneCollaborators;
    Collaborators& Scene();
    Engine::Task<> GameLoop();
    void StartClients();

    std::unique_ptr<Collaborators> collaborators;
};
