#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameplayTestScene.h"
#include "clients/ClientRegistry.h"
#include "clients/RecordingGameAnalyticsClient.h"
#include "clients/RecordingSocialNetworkClient.h"
#include "engine/async/Awaitables.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/scene/Time.h"
#include "game/Level.h"
#include "game/LevelIndex.h"
#include "game/Main.h"

using Engine::Vector3;

namespace {

// A level the tests win by counting its one enemy as killed and tapping the hero, or
// lose by marking the hero dead. The hero stands at (0, 0, -6).
std::string LevelJson(const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "Level", "player": {"ref": "Hero"}, "line": {"ref": "Line"},
         "enemyParent": {"ref": "Enemies"}, "slowTime": 0.1}],
      "children": [
        {"name": "Ground", "layer": 8, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
        {"name": "Hero", "position": [0, 0, -6], "components": [
            {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 1, 0]},
            {"type": "Player", "collider": {"ref": "Hero"}, "ring": {"ref": "Hero/Ring"},
             "startTapTrigger": {"ref": "Hero/Tap"}}],
         "children": [
            {"name": "Ring"},
            {"name": "Tap", "layer": 12, "position": [0, 1, 0],
             "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1}]}]},
        {"name": "Line", "components": [{"type": "Line"}]},
        {"name": "Enemies", "children": [
            {"name": "Enemy", "position": [5, 0, 5], "components": [{"type": "Enemy"}]}]}]})";
}

// What the loop did, kept by the test (the scene double goes with its Main).
struct Record {
    std::vector<std::string> calls;
    bool adPlaying = false;
    bool adShown = false;
    float adSeconds = 0;                 // real seconds an interstitial stays on screen
    std::vector<float> timerAtDecision;  // pacing timer when each level's screen ended
    std::vector<double> realAtDecision;  // real seconds since start-up then
    std::vector<int> storedAtWinScreen;  // the stored index when each win screen began
    const Main* main = nullptr;
};

class RecordingScene final : public Main::Collaborators {
public:
    explicit RecordingScene(Record& record) : r(record) {}
    void ManualStart() override { r.calls.emplace_back("manual start"); }
    void OnLevelStart() override { r.calls.emplace_back("level start"); }
    void OnLevelEnd() override { r.calls.emplace_back("level end"); }
    void OnLevelFail() override { r.calls.emplace_back("level fail"); }
    Engine::Task<> ShowInterstitialAsync() override {
        r.calls.emplace_back("interstitial");
        r.adPlaying = true;
        co_await Engine::Delay(r.adSeconds, Engine::DelayType::Realtime);
        r.adPlaying = false;
    }
    bool LastAdShown() const override { return r.adShown; }
    bool AdPlaying() const override { return r.adPlaying; }
    void StartLevelScreen(::Line&) override { r.calls.emplace_back("screen"); }
    void StartFloor(int levelIndex) override {
        r.calls.push_back("floor " + std::to_string(levelIndex));
    }
    // The screens end at once, so the offer is decided in the frame the level ends.
    Engine::Task<> ShowWinAsync() override {
        r.calls.emplace_back("win screen");
        r.storedAtWinScreen.push_back(Engine::PlayerPrefs::GetInt("levelIndex", -1));
        Decided();
        co_return;
    }
    Engine::Task<> ShowFailAsync() override {
        r.calls.emplace_back("fail screen");
        Decided();
        co_return;
    }

private:
    void Decided() {
        r.timerAtDecision.push_back(r.main->interstitialTimer);
        r.realAtDecision.push_back(Engine::Time::realtimeSinceStartupAsDouble());
    }
    Record& r;
};

class MainTest : public GameplayTesting::SceneTest {
protected:
    MainTest() : clients({nullptr, &gameAnalytics, &social}) {
        social.SetInitialized(true);
        Write("Levels/1-tutorial.json", LevelJson("Tutorial"));
        bundle = std::make_shared<LevelBundle>();
        for (int i = 0; i < 5; ++i) {
            const std::string name = "L" + std::to_string(i);
            Write("Levels/" + name + ".json", LevelJson(name));
            bundle->Levels.push_back(
                Engine::Resources::Load<Engine::GameObjectTemplate>("Levels/" + name));
        }
        worldRoot = &Create("World").transform();
    }

    // A Main on its scene double; it starts up with the next frame.
    Main& MakeMain(std::shared_ptr<const LevelBundle> levels = nullptr) {
        Main& m = Create("Main").AddComponent<Main>();
        m.worldRoot = worldRoot;
        m.levelBundle = levels ? levels : bundle;
        m.SetCollaborators(std::make_unique<RecordingScene>(record));
        record.main = &m;
        main = &m;
        return m;
    }

    // Waits for the level to ask for its first stroke; returns its name.
    std::string AwaitLevel() {
        FramesUntil([&] {
            return main->level && main->level->player && main->level->player->ring->activeSelf();
        });
        return main->level->gameObject().Name();
    }
    // Plays the loaded level to a win: its one enemy counted as killed, then a tap on the hero.
    void Win() {
        AwaitLevel();
        Level& level = *main->level;
        level.EnemyKill();
        Stroke(*level.player, {});
        FramesUntil([&] { return main->level.Get() != &level || Count("win screen") > wins; });
        wins = Count("win screen");
    }
    // Plays the loaded level to a fail: the hero dies before its stroke.
    void Fail() {
        AwaitLevel();
        main->level->player->SetIsDead(true);
        Stroke(*main->level->player, {});
        FramesUntil([&] { return Count("fail screen") > fails; });
        fails = Count("fail screen");
    }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(record.calls.begin(), record.calls.end(), call));
    }
    int StoredIndex() const { return Engine::PlayerPrefs::GetInt("levelIndex", -1); }

    Clients::RecordingGameAnalyticsClient gameAnalytics;
    Clients::RecordingSocialNetworkClient social;
    Clients::ClientRegistry::Scope clients;
    std::shared_ptr<LevelBundle> bundle;
    Engine::Transform* worldRoot = nullptr;
    Record record;
    Main* main = nullptr;
    int wins = 0;
    int fails = 0;
};

}  // namespace

TEST_F(MainTest, AFirstStartPlaysTheTutorialAndAWinStoresOneAndMovesToEntryOne) {
    MakeMain();
    EXPECT_EQ(AwaitLevel(), "Tutorial");
    EXPECT_EQ(main->level->gameObject().transform().parent(), worldRoot);
    Engine::Ref<Level> tutorial = main->level;
    Win();
    EXPECT_EQ(StoredIndex(), 1);
    EXPECT_EQ(main->levelIndex, 1);
    EXPECT_EQ(AwaitLevel(), "L1");
    EXPECT_FALSE(tutorial);  // the old level is gone before the new one comes
    EXPECT_EQ(record.calls, (std::vector<std::string>{"manual start", "level start", "screen",
                                                      "floor 0", "level end", "win screen",
                                                      "level start", "screen", "floor 1"}));
}

TEST_F(MainTest, AStoredIndexPicksTheBundleEntryByItsRemainder) {
    struct Case {
        int stored;
        const char* level;
    };
    for (const Case& c : {Case{1, "L1"}, Case{5, "L0"}, Case{7, "L2"}}) {
        SCOPED_TRACE(c.stored);
        Engine::PlayerPrefs::SetInt("levelIndex", c.stored);
        Main& m = MakeMain();
        EXPECT_EQ(AwaitLevel(), c.level);
        EXPECT_EQ(m.levelIndex, c.stored);
        Engine::Destroy(m.level->gameObject());
        Engine::Destroy(m.gameObject());
        Engine::Time::SetTimeScale(1);  // the level went mid-turn, with the game stopped
        Frames(2);
    }
}

// Any stored int plays: the index rule picks the level and the floor, and a win moves on
// without overflowing.
TEST_F(MainTest, EveryStoredIndexPlaysAndAWinMovesOnWithoutOverflow) {
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    struct Case {
        int stored;
        const char* level;
        int floor;
        int afterWin;
        const char* next;
    };
    const Case cases[] = {
        {Min, "Tutorial", 0, 1, "L1"}, {-13, "Tutorial", 0, 1, "L1"}, {-1, "Tutorial", 0, 1, "L1"},
        {0, "Tutorial", 0, 1, "L1"},   {12, "L2", 12, 13, "L3"},      {13, "L3", 13, 14, "L4"},
        {Max, "L2", Max, Max, "L2"},  // 2147483647 mod 5 = 2, and it stays there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Engine::PlayerPrefs::SetInt("levelIndex", c.stored);
        record.calls.clear();
        log().Clear();
        wins = 0;
        Main& m = MakeMain();
        EXPECT_EQ(AwaitLevel(), c.level);
        EXPECT_EQ(Count("floor " + std::to_string(c.floor)), 1);
        Win();
        EXPECT_EQ(StoredIndex(), c.afterWin);
        EXPECT_EQ(AwaitLevel(), c.next);
        EXPECT_EQ(log().Count(Engine::LogType::Exception), 0u);
        Engine::Destroy(m.level->gameObject());
        Engine::Destroy(m.gameObject());
        Engine::Time::SetTimeScale(1);
        Frames(2);
    }
}

TEST_F(MainTest, AnIndexStoredWithAnotherTypeIsRepairedWithAWarning) {
    struct Case {
        const char* name;
        std::function<void()> store;
        int index;
        const char* level;
    };
    const std::vector<Case> cases = {
        {"decimal text", [] { Engine::PlayerPrefs::SetString("levelIndex", "7"); }, 7, "L2"},
        {"whole float", [] { Engine::PlayerPrefs::SetFloat("levelIndex", 3.0f); }, 3, "L3"},
        {"other text", [] { Engine::PlayerPrefs::SetString("levelIndex", "seven"); }, 0,
         "Tutorial"},
        {"fraction", [] { Engine::PlayerPrefs::SetFloat("levelIndex", 2.5f); }, 0, "Tutorial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.store();
        log().Clear();
        // A look before the loop (the start-up's) sees the same index and changes nothing.
        EXPECT_EQ(Game::LevelIndex::Peek("levelIndex"), c.index);
        EXPECT_FALSE(log().Contains(Engine::LogType::Warning, "levelIndex"));
        EXPECT_EQ(StoredIndex(), -1) << "not an int yet";
        Main& m = MakeMain();
        EXPECT_EQ(AwaitLevel(), c.level);
        EXPECT_EQ(m.levelIndex, c.index);
        EXPECT_TRUE(log().Contains(Engine::LogType::Warning, "levelIndex was stored as"));
        EXPECT_EQ(StoredIndex(), c.index) << "written back as an int";
        Engine::Destroy(m.level->gameObject());
        Engine::Destroy(m.gameObject());
        Engine::Time::SetTimeScale(1);
        Frames(2);
    }
}

TEST_F(MainTest, TheWinIsStoredBeforeTheWinScreenAndTheLoopGoesByItsOwnIndex) {
    MakeMain();
    Win();
    EXPECT_EQ(record.storedAtWinScreen, std::vector<int>{1});
    // A store that lost the value (it could not be written) does not send the loop back
    // to the tutorial.
    Engine::PlayerPrefs::DeleteKey("levelIndex");
    EXPECT_EQ(AwaitLevel(), "L1");
    Win();
    EXPECT_EQ(record.storedAtWinScreen, (std::vector<int>{1, 2}));
    EXPECT_EQ(AwaitLevel(), "L2");
}

TEST_F(MainTest, AFailKeepsTheIndexAndLoadsTheSameLevelAgain) {
    Engine::PlayerPrefs::SetInt("levelIndex", 3);
    MakeMain();
    EXPECT_EQ(AwaitLevel(), "L3");
    Engine::Ref<Level> first = main->level;
    Fail();
    EXPECT_EQ(AwaitLevel(), "L3");
    EXPECT_NE(main->level.Get(), first.Get());
    EXPECT_EQ(StoredIndex(), 3);
    EXPECT_EQ(main->levelIndex, 3);
    // The fail hook comes after the fail screen.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"manual start", "level start", "screen",
                                                      "floor 3", "fail screen", "level fail",
                                                      "level start", "screen", "floor 3"}));
}

TEST_F(MainTest, ThePacingTimerCountsRealTimeInSlowMotionButNotWhileAnAdPlays) {
    MakeMain();
    Frames(1);
    struct Case {
        float timeScale;
        bool adPlaying;
        float seconds;  // added over one real second
    };
    for (const Case& c :
         {Case{1, false, 1}, Case{0.1f, false, 1}, Case{0, false, 1}, Case{1, true, 0}}) {
        SCOPED_TRACE(c.timeScale);
        Engine::Time::SetTimeScale(c.timeScale);
        record.adPlaying = c.adPlaying;
        const float before = main->interstitialTimer;
        Frames(60);
        EXPECT_NEAR(main->interstitialTimer - before, c.seconds, 1e-3f);
    }
}

TEST_F(MainTest, TheInterstitialIsOfferedAfterWinsAndFailsOnlyOnceThirtyRealSecondsHavePassed) {
    MakeMain();
    record.adSeconds = 4;
    Frames(1);
    const double started = Engine::Time::realtimeSinceStartupAsDouble();
    // Alternate outcomes until the offer has come three times.
    std::vector<bool> offered;
    while (offered.size() < 60 && Count("interstitial") < 3) {
        const int before = Count("interstitial");
        if (offered.size() % 2 == 0)
            Win();
        else
            Fail();
        AwaitLevel();  // the offer, if any, has run
        offered.push_back(Count("interstitial") > before);
    }
    ASSERT_EQ(Count("interstitial"), 3);
    const std::vector<float>& timer = record.timerAtDecision;
    const std::vector<double>& real = record.realAtDecision;
    ASSERT_EQ(timer.size(), offered.size());
    for (std::size_t i = 0; i < offered.size(); ++i)
        EXPECT_EQ(offered[i], timer[i] >= 30.0f) << "level " << i;

    // Until the first offer the timer kept up with real time, slow motion and the
    // stopped game included.
    const std::size_t first =
        static_cast<std::size_t>(std::find(offered.begin(), offered.end(), true) - offered.begin());
    EXPECT_NEAR(timer[first], real[first] - started, 0.05);
    // No ad counts as shown, so the offer comes again after each following level, a win
    // as well as a fail; the ad's 4 s on screen are not counted.
    ASSERT_EQ(first + 3, offered.size());
    EXPECT_NEAR(timer[first + 1] - timer[first], real[first + 1] - real[first] - 4.0, 0.05);

    // An ad that counts as shown starts the count again.
    record.adShown = true;
    const int before = Count("interstitial");
    if (offered.size() % 2 == 0)
        Win();
    else
        Fail();
    AwaitLevel();
    ASSERT_EQ(Count("interstitial"), before + 1);
    EXPECT_LT(main->interstitialTimer, 1.0f);
}

TEST_F(MainTest, AMissingLevelIsReportedAndEndsTheLoopWithoutTouchingTheStore) {
    struct Case {
        const char* name;
        int stored;
        bool tutorialMissing;
        std::shared_ptr<LevelBundle> levels;
    };
    auto empty = std::make_shared<LevelBundle>();
    auto withHole = std::make_shared<LevelBundle>(*bundle);
    withHole->Levels[2] = nullptr;
    for (const Case& c :
         {Case{"no tutorial", 0, true, nullptr}, Case{"empty bundle", 2, false, empty},
          Case{"empty entry", 2, false, withHole}}) {
        SCOPED_TRACE(c.name);
        if (c.stored) Engine::PlayerPrefs::SetInt("levelIndex", c.stored);
        if (c.tutorialMissing) {
            std::filesystem::remove(dataDir() / "resources" / "Levels" / "1-tutorial.json");
            Engine::Resources::UnloadAll();
        }
        record.calls.clear();
        log().Clear();
        Main& m = MakeMain(c.levels);
        Frames(FramesFor(1.0));
        EXPECT_TRUE(log().Contains(Engine::LogType::Error,
                                   "レベルがないよ!! LevelIndex" + std::to_string(c.stored)));
        EXPECT_EQ(log().Count(Engine::LogType::Exception), 1u);  // the loop's end, reported once
        EXPECT_EQ(record.calls, (std::vector<std::string>{"manual start", "level start"}));
        EXPECT_FALSE(m.level);
        EXPECT_EQ(StoredIndex(), c.stored ? c.stored : -1);
        Engine::Destroy(m.gameObject());
        Frames(1);
    }
}

TEST_F(MainTest, ClearingTheLoopFlagLetsTheLevelInProgressFinish) {
    MakeMain();
    AwaitLevel();
    main->isGameLoopRunning = false;
    Win();
    Frames(FramesFor(1.0));
    EXPECT_EQ(StoredIndex(), 1);
    EXPECT_EQ(Count("level start"), 1);
    EXPECT_TRUE(main->level);  // the last level stays
}

TEST_F(MainTest, DestroyingMainDuringALevelStopsTheLoopAndLeavesTheLevelAlone) {
    MakeMain();
    AwaitLevel();
    Level& level = *main->level;
    Engine::Destroy(main->gameObject());
    Frames(1);
    level.EnemyKill();
    Stroke(*level.player, {});
    Frames(FramesFor(2.0));
    EXPECT_EQ(Count("level start"), 1);
    EXPECT_EQ(StoredIndex(), -1);
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 0u);
}

TEST_F(MainTest, StartUpReachesTheOutsideClientsAndTheServiceBeforeTheLoop) {
    struct Case {
        const char* name;
        bool initialized;  // before start-up
        bool initSucceeds;
        std::vector<std::string> social;
        std::vector<std::string> analytics;
    };
    const Case cases[] = {
        {"ready", true, true, {"app activation"}, {"design GameStarted"}},
        {"initialised now",
         false,
         true,
         {"initialize", "app activation"},
         {"design GameStarted", "design Facebook SDK Initialized"}},
        {"initialisation fails", false, false, {"initialize"}, {"design GameStarted"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clients::RecordingSocialNetworkClient sn;
        Clients::RecordingGameAnalyticsClient ga;
        Clients::ClientRegistry::Scope scope({nullptr, &ga, &sn});
        sn.SetInitialized(c.initialized);
        Engine::PlayerPrefs::SetInt("levelIndex", 2);
        record.calls.clear();
        log().Clear();
        Main& m = MakeMain();
        Frames(1);
        EXPECT_EQ(record.calls.front(), "manual start");
        EXPECT_EQ(m.levelIndex, 2);
        EXPECT_TRUE(m.isGameLoopRunning);
        if (!c.initialized) sn.CompleteInitialize(c.initSucceeds);
        EXPECT_EQ(sn.Calls(), c.social);
        EXPECT_EQ(ga.Calls(), c.analytics);
        EXPECT_EQ(log().Contains(Engine::LogType::Log, "Facebook SDK Initialized"),
                  !c.initialized && c.initSucceeds);
        Engine::Destroy(m.gameObject());
        if (m.level) Engine::Destroy(m.level->gameObject());
        Frames(1);
    }
}

// The start-up reads the first level beside the scene, before the scene is built: the
// template the loop will play, from the bundle the scene's Main names.
TEST_F(MainTest, TheFirstLevelOfASceneNotYetBuiltIsTheOneItsLoopPlays) {
    Write("Data/Three.json", R"({"type": "LevelBundle", "Levels": [
        {"asset": "Levels/L0"}, {"asset": "Levels/L1"}, {"asset": "Levels/L2"}]})");
    Write("Scenes/WithMain.json", R"({"name": "Scene", "children": [{"name": "Game",
        "components": [{"type": "Main", "levelBundle": {"asset": "Data/Three"}}]}]})");
    Write("Scenes/WithoutMain.json", R"({"name": "Scene", "children": [{"name": "Game"}]})");
    struct Case {
        const char* scene;
        int levelIndex;
        const char* level;  // null: none
    };
    const Case cases[] = {
        {"Scenes/WithMain", 0, "Levels/1-tutorial.json"},
        {"Scenes/WithMain", 1, "Levels/L1.json"},
        {"Scenes/WithMain", 5, "Levels/L2.json"},  // by its remainder, as the loop does
        {"Scenes/WithoutMain", 0, "Levels/1-tutorial.json"},
        {"Scenes/WithoutMain", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.levelIndex));
        const auto scene = Engine::Resources::Load<Engine::GameObjectTemplate>(c.scene);
        const auto level = Main::LevelTemplate(c.levelIndex, *scene);
        if (!c.level) {
            EXPECT_EQ(level, nullptr);
            continue;
        }
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->file(), c.level);
    }
}
