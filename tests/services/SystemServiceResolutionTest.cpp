// The system service's resolution tuning: the saved density and anti-aliasing applied at
// start-up, and one step after each level by its frame time.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "SystemServiceFixture.h"
#include "engine/core/Exception.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "services/SaveData.h"

namespace {

using Testing::SystemServiceFixture;
using Vortil::HyperCasual::SaveData;

class SystemServiceResolutionTest : public SystemServiceFixture {};

TEST_F(SystemServiceResolutionTest, TheDensityActuallyUsedReplacesTheSavedOne) {
    // A saved 500 dpi on a 420 dpi screen is capped to the screen's own density.
    Store("{\"testGroupAssigned\":true,\"urpDpi\":500.0,\"msaa\":1}");
    SystemService& s = MakeService();
    s.ManualStart();
    EXPECT_EQ(s.Record()->urpDpi, 420);
    EXPECT_EQ(SaveData::FromJson(Stored()).urpDpi, 420);
    EXPECT_EQ(s.RenderScale(), 1);
    EXPECT_EQ(s.ScreenWidth(), 1080);
    EXPECT_EQ(s.ScreenHeight(), 2340);
    EXPECT_EQ(s.ScreenDpi(), 420);
}

TEST_F(SystemServiceResolutionTest, AppliesTheSavedDensityToTheDisplayAndTheQualityPreset) {
    struct Case {
        const char* name;
        int width, height;
        float dpi, savedDpi;
        int savedMsaa;
        int displayWidth, displayHeight;
        float usedDpi;
        int preset;  // the preset made active
        int appliedMsaa;
        int recordMsaa;  // a stored count other than 1, 2 or 4 is repaired to 1
        const char* line;
    };
    const Case cases[] = {
        {"portrait phone", 1080, 2340, 420, 250, 1, 643, 1393, 250, 1, 1, 1,
         "SetReso: physicalDpi=420 settingDpi=250 1080x2340 scale=0.5952381 shadow=2048 msaa=1 "
         "index=1"},
        {"capped at native", 480, 854, 240, 250, 4, 480, 854, 240, 0, 4, 4,
         "SetReso: physicalDpi=240 settingDpi=250 480x854 scale=1 shadow=1024 msaa=4 index=0"},
        {"short side raised", 1080, 1920, 480, 100, 2, 480, 854, 213.33333f, 0, 2, 2,
         "SetReso: physicalDpi=480 settingDpi=100 1080x1920 scale=0.44444445 shadow=1024 msaa=2 "
         "index=0"},
        {"landscape, odd sample count", 2340, 1080, 420, 100, 3, 1040, 480, 186.66667f, 1, 1, 1,
         "SetReso: physicalDpi=420 settingDpi=100 2340x1080 scale=0.44444445 shadow=2048 msaa=1 "
         "index=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Screen::SetSize(c.width, c.height);
        Engine::Screen::SetDpi(c.dpi);
        for (auto& p : presets) p->SetRenderScale(0.5f);
        Store(fmt::format("{{\"testGroupAssigned\":true,\"urpDpi\":{},\"msaa\":{}}}", c.savedDpi,
                          c.savedMsaa));
        log().Clear();
        SystemService& s = MakeService();
        s.ManualStart();

        EXPECT_EQ(Engine::Screen::currentResolution(),
                  (Engine::Screen::Resolution{c.displayWidth, c.displayHeight}));
        EXPECT_TRUE(Engine::Screen::fullScreen());
        EXPECT_EQ(s.ScreenWidth(), c.displayWidth);
        EXPECT_EQ(s.ScreenHeight(), c.displayHeight);
        EXPECT_FLOAT_EQ(s.Record()->urpDpi, c.usedDpi);
        EXPECT_EQ(s.Record()->msaa, c.recordMsaa);
        EXPECT_EQ(Engine::QualitySettings::activePreset(),
                  presets[static_cast<std::size_t>(c.preset)]);
        EXPECT_EQ(presets[static_cast<std::size_t>(c.preset)]->msaaSampleCount(), c.appliedMsaa);
        EXPECT_EQ(presets[static_cast<std::size_t>(c.preset)]->renderScale(), 1);
        EXPECT_TRUE(log().Contains(Engine::LogType::Log, c.line)) << c.line;
        Engine::DestroyImmediate(s.gameObject());
    }
}

TEST_F(SystemServiceResolutionTest, WithoutPresetsStartUpStopsAtTheResolutionStep) {
    SystemService& s = MakeService();
    s.resolutionSettings.urpAssets.clear();
    int callbacks = 0;
    EXPECT_THROW(s.ManualStart({}, [&] { ++callbacks; }), Engine::Exception);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Stored(), "");  // no A/B step, no save
    Play(3);
    EXPECT_TRUE(analytics.Calls().empty());  // no CoStart
}

TEST_F(SystemServiceResolutionTest, QualityStepsAfterEachLevelFollowTheFrameRate) {
    // 1080 x 2340 at 420 dpi, starting from 250 dpi with 2 samples.
    Store("{\"testGroupAssigned\":true,\"urpDpi\":250.0,\"msaa\":2}");
    struct Level {
        double frameSeconds;
        float dpi;
        int msaa;
        const char* line;
    };
    const Level levels[] = {
        {0.050, 250, 1, "TryChangeReso: 20.00 dpi: 250 -> 250 msaa: 2 -> 1"},  // samples first
        {0.050, 225, 1, "TryChangeReso: 20.00 dpi: 250 -> 225 msaa: 1 -> 1"},  // then density
        {0.040, 225, 1,
         "TryChangeReso: 25.00 dpi: 225 -> 225 msaa: 1 -> 1"},  // 24 to 55 fps: nothing
        {0.016, 247.5f, 1, "TryChangeReso: 62.50 dpi: 225 -> 247.5 msaa: 1 -> 1"},
    };
    SystemService& s = Started();
    for (const Level& level : levels) {
        SCOPED_TRACE(level.line);
        log().Clear();
        s.OnLevelStart();
        Play(50, level.frameSeconds);
        s.OnLevelEnd();
        EXPECT_TRUE(log().Contains(Engine::LogType::Log, level.line));
        EXPECT_FLOAT_EQ(s.Record()->urpDpi, level.dpi);
        EXPECT_EQ(s.Record()->msaa, level.msaa);
        const SaveData saved = SaveData::FromJson(Stored());
        EXPECT_EQ(saved.urpDpi, s.Record()->urpDpi);
        EXPECT_EQ(saved.msaa, level.msaa);
        EXPECT_EQ(Engine::QualitySettings::activePreset()->msaaSampleCount(), level.msaa);
    }
    EXPECT_EQ(Engine::Screen::currentResolution(),
              (Engine::Screen::Resolution{637, 1379}));  // 247.5 / 420
}

TEST_F(SystemServiceResolutionTest,
       FastLevelsAtNativeDensityRaiseSamplesUpToFourThenChangeNothing) {
    Store("{\"testGroupAssigned\":true,\"urpDpi\":420.0,\"msaa\":1}");
    SystemService& s = Started();
    for (int expected : {2, 4}) {
        s.OnLevelStart();
        Play(20, 0.016);
        s.OnLevelEnd();
        EXPECT_EQ(s.Record()->msaa, expected);
        EXPECT_EQ(s.Record()->urpDpi, 420);
    }
    SaveData before = SaveData::FromJson(Stored());
    s.OnLevelStart();
    Play(20, 0.016);
    s.OnLevelEnd();
    EXPECT_TRUE(
        log().Contains(Engine::LogType::Log, "TryChangeReso: 62.50 dpi: 420 -> 420 msaa: 4 -> 4"));
    const SaveData after = SaveData::FromJson(Stored());
    EXPECT_GT(after.totalPlayTime, before.totalPlayTime);  // only the play time moved on
    before.totalPlayTime = after.totalPlayTime;
    EXPECT_EQ(after.ToJson(), before.ToJson());
}

}  // namespace
