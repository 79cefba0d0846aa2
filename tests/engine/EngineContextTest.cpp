/*
 * Tests that an EngineContext holds all the state behind the static facades, so that making one
 * gives defaults and ending it brings the previous state back. One test takes snapshots of the
 * facades through Read, changes them all through ChangeEverything, and compares snapshots across
 * nested contexts. The other holds the worker threads at a gate, so that a background load starts
 * while a different context is current, and checks which root and cache it uses. Contexts are
 * locals in nested scopes, so they end in the reverse of the order they were made in.
 */
#include "engine/core/EngineContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/DefaultVibration.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/PlatformBridge.h"
#include "engine/core/PlatformBridgeDouble.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/StartupTimings.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "support/TempFolder.h"

namespace {

using namespace Engine;

// What every facade backed by the context shows, read without changing anything.
struct Facts {
    RuntimePlatform platform{};
    NetworkReachability reachability{};
    std::string dataPath;
    // How often the flush hook ran during one Read: 0 without a hook, 1 with the one
    // ChangeEverything sets.
    int flushes = 0;
    bool quit = false;
    bool focused = false;
    int screenWidth = 0, screenHeight = 0;
    float dpi = 0;
    bool fullScreen = false;
    std::uint64_t seed = 0, draws = 0;
    bool prefsOpen = false;
    std::string layer8;
    std::size_t startupPhases = 0;
    bool vibrationSupported = false;
    // Compared by address, so equality means the very same bridge object is installed.
    const PlatformBridge* bridge = nullptr;
    std::size_t qualityPresets = 0;
    int qualityLevel = 0;
    std::string activePreset;
    Color ambient, fogColor;
    bool fog = false;
    float fogStart = 0, fogEnd = 0;
    std::string resourceRoot;
    std::size_t cachedResources = 0;
    // Compares member by member, floats exactly, which works because the same stored values are
    // read back. State added to the context needs a field here, a line in Read, a change in
    // ChangeEverything and an EXPECT_NE in the test; otherwise nothing notices when it leaks.
    bool operator==(const Facts&) const = default;
};

// Takes the counter by reference because the flush hook raises the fixture's own counter; callers
// must pass that one.
Facts Read(int& flushes) {
    Facts f;
    f.platform = Application::platform();
    f.reachability = Application::internetReachability();
    f.dataPath = Application::persistentDataPath();
    // Reset first, so the snapshot counts this one flush and not those of earlier reads.
    flushes = 0;
    Application::FlushPersistentData();
    f.flushes = flushes;
    f.quit = Application::quitRequested();
    f.focused = Application::isFocused();
    f.screenWidth = Screen::width();
    f.screenHeight = Screen::height();
    f.dpi = Screen::dpi();
    f.fullScreen = Screen::fullScreen();
    f.seed = Random::Seed();
    f.draws = Random::Draws();
    f.prefsOpen = PlayerPrefs::IsOpen();
    f.layer8 = LayerMask::LayerToName(8);
    f.startupPhases = StartupTimings::Phases().size();
    f.vibrationSupported = DefaultVibration::IsSupported();
    f.bridge = &PlatformBridge::Current();
    f.qualityPresets = QualitySettings::presets().size();
    f.qualityLevel = QualitySettings::GetQualityLevel();
    f.activePreset = QualitySettings::activePreset()->name();
    f.ambient = RenderSettings::ambientLight();
    f.fog = RenderSettings::fog();
    f.fogColor = RenderSettings::fogColor();
    f.fogStart = RenderSettings::fogStartDistance();
    f.fogEnd = RenderSettings::fogEndDistance();
    f.resourceRoot = Resources::Root();
    f.cachedResources = Resources::CachedCount();
    return f;
}

class EngineContextTest : public ::testing::Test {
protected:
    EngineContextTest() {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned. An empty optional means the variable was not set, which the destructor
        // restores with unsetenv rather than with an empty value.
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldXdg_ = old;
        // The default data folder is made when read: keep it in the test's folder.
        setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    }
    ~EngineContextTest() override {
        if (oldXdg_)
            setenv("XDG_DATA_HOME", oldXdg_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // Changes every part of the current context away from its defaults.
    void ChangeEverything() {
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetInternetReachability(NetworkReachability::NotReachable);
        Application::SetPersistentDataPath((folder / "data").string());
        // The hook captures the fixture, and the bridge installed below is a fixture member. Both
        // outlive the contexts that refer to them, since those are locals of the test body.
        Application::SetFlushHook([this] { ++flushes; });
        Application::Quit();
        Application::SetFocused(false);
        Screen::SetDpi(160);
        Screen::SetResolution(640, 480, true);
        Random::InitState(7);
        // One draw, so that the draw count differs from the default as well as the seed.
        Random::value();
        PlayerPrefs::Open(folder / "data");
        LayerMask::SetLayerName(8, "Ground");
        StartupTimings::Mark("changed");
        DefaultVibration::SetHooks([] { return true; }, [] { return true; });
        PlatformBridge::Install(&phone);
        QualitySettings::SetPresets({std::make_shared<RenderPreset>("low", 512),
                                     std::make_shared<RenderPreset>("high", 4096)});
        QualitySettings::SetQualityLevel(1);
        // A preset outside the list above, so its name cannot be mistaken for the one that belongs
        // to level 1.
        QualitySettings::SetActivePreset(std::make_shared<RenderPreset>("tuned", 1024));
        RenderSettings::SetAmbientLight(Color::red);
        RenderSettings::SetFog(true);
        RenderSettings::SetFogColor(Color::blue);
        RenderSettings::SetFogDistances(5, 50);
        std::filesystem::create_directories(folder / "resources");
        std::ofstream(folder / "resources" / "note.txt") << "kept";
        Resources::SetRoot((folder / "resources").string());
        // The note must exist and the root must be set before this load. The handle goes into the
        // fixture, so it also outlives the inner context when this runs a second time there.
        held.push_back(Resources::Load<TextAsset>("note"));
    }

    Testing::TempFolder folder;
    PlatformBridgeDouble phone;
    std::vector<std::shared_ptr<TextAsset>> held;  // keeps the loaded notes cached
    int flushes = 0;

private:
    std::optional<std::string> oldXdg_;
};

TEST_F(EngineContextTest, AFreshContextShowsEveryDefaultAndTheOneBeforeComesBackWhole) {
    Facts defaults;
    {
        // Defaults are read in a context of their own, so nothing an earlier test left behind can
        // get into them.
        EngineContext pristine;
        defaults = Read(flushes);
    }
    EngineContext outer;
    ChangeEverything();
    const Facts changed = Read(flushes);
    {
        // Each part really was changed, or the comparisons below would prove nothing.
        const Facts& d = defaults;
        const Facts& c = changed;
        EXPECT_NE(c.platform, d.platform);
        EXPECT_NE(c.reachability, d.reachability);
        EXPECT_NE(c.dataPath, d.dataPath);
        EXPECT_NE(c.flushes, d.flushes);
        EXPECT_NE(c.quit, d.quit);
        EXPECT_NE(c.focused, d.focused);
        EXPECT_NE(c.screenWidth, d.screenWidth);
        EXPECT_NE(c.screenHeight, d.screenHeight);
        EXPECT_NE(c.dpi, d.dpi);
        EXPECT_NE(c.fullScreen, d.fullScreen);
        EXPECT_NE(c.seed, d.seed);
        EXPECT_NE(c.draws, d.draws);
        EXPECT_NE(c.prefsOpen, d.prefsOpen);
        EXPECT_NE(c.layer8, d.layer8);
        EXPECT_NE(c.startupPhases, d.startupPhases);
        EXPECT_NE(c.vibrationSupported, d.vibrationSupported);
        EXPECT_NE(c.bridge, d.bridge);
        EXPECT_NE(c.qualityPresets, d.qualityPresets);
        EXPECT_NE(c.qualityLevel, d.qualityLevel);
        EXPECT_NE(c.activePreset, d.activePreset);
        EXPECT_NE(c.ambient, d.ambient);
        EXPECT_NE(c.fog, d.fog);
        EXPECT_NE(c.fogColor, d.fogColor);
        EXPECT_NE(c.fogStart, d.fogStart);
        EXPECT_NE(c.fogEnd, d.fogEnd);
        EXPECT_NE(c.resourceRoot, d.resourceRoot);
        EXPECT_NE(c.cachedResources, d.cachedResources);
    }
    {
        EngineContext inner;
        // The default data path matches too, because XDG_DATA_HOME stays the same for the whole
        // test.
        EXPECT_TRUE(Read(flushes) == defaults);
        // What the inner context changes stays in it.
        ChangeEverything();
    }
    EXPECT_TRUE(Read(flushes) == changed);
    // The fallback 3 comes back because the key was never stored.
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 3), 3);  // the outer store is still open
}

TEST_F(EngineContextTest, ABackgroundLoadReadsTheContextItStartedInWhateverIsCurrentLater) {
    // The test needs threads it can hold back; without any, no job would wait at the gate.
    if (WorkerPool::ThreadCount() == 0) GTEST_SKIP() << "no worker threads";
    // The Drain below must run on the thread bound here.
    MainThreadQueue::BindToCurrentThread();
    std::filesystem::create_directories(folder / "first");
    std::ofstream(folder / "first" / "note.txt") << "first";

    EngineContext first;
    Resources::SetRoot((folder / "first").string());
    // Every worker waits, so the load below starts only after the next context is made.
    std::promise<void> gate;
    // Shared, so each waiting job gets its own copy and one set_value releases them all.
    std::shared_future<void> open = gate.get_future().share();
    for (std::size_t i = 0; i < WorkerPool::ThreadCount(); ++i)
        WorkerPool::Run([open] { open.wait(); });
    auto request = Resources::LoadAsync<TextAsset>("note");
    {
        EngineContext second;  // its root is the build's resources, which have no note
        // Must come before WaitIdle: the held jobs end only once the gate opens, so the other
        // order would wait forever.
        gate.set_value();
        WorkerPool::WaitIdle();
        // Runs what was queued for this thread while the second context is still current, the
        // moment when a result could land in the wrong cache.
        MainThreadQueue::Drain();
        // The finished load must not appear in the cache of the context that merely happens to be
        // current.
        EXPECT_EQ(Resources::CachedCount(), 0u);
    }
    ASSERT_TRUE(request->isDone());
    ASSERT_NE(request->asset(), nullptr);
    EXPECT_EQ(request->asset()->text(), "first");
    // With the second context gone the first is current again, and its cache holds the note, which
    // the request keeps alive.
    EXPECT_EQ(Resources::CachedCount(), 1u);
}

}  // namespace
