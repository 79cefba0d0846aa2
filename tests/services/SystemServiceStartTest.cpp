#include <gtest/gtest.h>

#include <fmt/format.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SystemServiceFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "services/SaveData.h"

namespace {

using Testing::SystemServiceFixture;
using Vortil::HyperCasual::SaveData;

class SystemServiceStartTest : public SystemServiceFixture {};

constexpr const char* FreshRecord =
    "{\"totalPlayTime\":0.0,\"vibrationEnabled\":true,\"soundEnabled\":true,\"testGroupAssigned\":"
    "true,"
    "\"reviewRequested\":false,\"testGroupValues\":[],\"urpDpi\":250.0,\"msaa\":1,"
    "\"interstitialCount\":0,"
    "\"rewardedCount\":0,\"bannerCount\":0,\"firstOpenTime\":\"2024-05-01T12:34:56Z\"}";

TEST_F(SystemServiceStartTest, AFirstStartMakesAFreshRecordAndStoresItBeforeTheGroupCallback) {
    SystemService& s = MakeService();
    ASSERT_EQ(Stored(), "");
    std::vector<std::string> storedAtCallback;
    s.ManualStart({}, [&] { storedAtCallback.push_back(Stored()); });

    EXPECT_EQ(storedAtCallback, std::vector<std::string>{FreshRecord});
    EXPECT_EQ(Stored(), FreshRecord);
    ASSERT_NE(s.Record(), nullptr);
    EXPECT_EQ(s.Record()->firstOpenTime, "2024-05-01T12:34:56Z");
}

TEST_F(SystemServiceStartTest, ALaterStartKeepsTheRecordAndDrawsNoGroups) {
    Store(
        "{\"totalPlayTime\":99.5,\"vibrationEnabled\":true,\"soundEnabled\":false,"
        "\"testGroupAssigned\":true,"
        "\"reviewRequested\":true,\"testGroupValues\":[\"tutorial_on\"],\"urpDpi\":250.0,\"msaa\":"
        "2,"
        "\"interstitialCount\":3,\"rewardedCount\":1,\"bannerCount\":0,\"firstOpenTime\":\"2023-01-"
        "02T03:04:05Z\"}");
    const std::string before = Stored();
    SystemService& s = MakeService();
    int callbacks = 0;
    const std::vector<SystemService::AbTestEntry> entries{
        SystemService::AbTestEntry::CreateBool(0, "other")};
    s.ManualStart(entries, [&] { ++callbacks; });

    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Stored(), before);  // nothing changed, nothing saved
    EXPECT_EQ(s.Record()->totalPlayTime, 99.5);
    EXPECT_EQ(s.Record()->msaa, 2);
    EXPECT_EQ(s.GetTestGroupRawValue(0), "tutorial_on");
    EXPECT_TRUE(
        log().Contains(Engine::LogType::Log, before));  // the stored text is logged as it is
}

TEST_F(SystemServiceStartTest,
       ARecordWithoutSamplesAndDensityLoadsWithTheDefaultsAndSavesThemLater) {
    const std::string stored =
        "{\"totalPlayTime\":5.5,\"vibrationEnabled\":false,\"soundEnabled\":true,"
        "\"testGroupAssigned\":true}";
    Store(stored);
    SystemService& s = MakeService();
    s.ManualStart();

    EXPECT_EQ(s.Record()->msaa, 1);
    EXPECT_EQ(s.Record()->urpDpi, 250);
    EXPECT_FALSE(s.Record()->vibrationEnabled);
    EXPECT_TRUE(
        log().Contains("SetReso: physicalDpi=420 settingDpi=250 1080x2340 scale=0.5952381 "
                       "shadow=2048 msaa=1 index=1"));
    // The repairs wait for the next save made for another reason.
    EXPECT_EQ(Stored(), stored);
    s.SetEnableVibration(true);
    const SaveData saved = SaveData::FromJson(Stored());
    EXPECT_EQ(saved.msaa, 1);
    EXPECT_EQ(saved.urpDpi, 250);
    EXPECT_EQ(saved.totalPlayTime, 5.5);
    EXPECT_TRUE(saved.vibrationEnabled);
}

TEST_F(SystemServiceStartTest, AnUnreadableRecordIsLoggedAndReplacedByAFreshOne) {
    for (const char* bad : {"{\"totalPlayTime\":", "not json", "[{\"msaa\":2}]"}) {
        SCOPED_TRACE(bad);
        Engine::Screen::SetSize(1080, 2340);  // the last start set the display resolution
        Store(bad);
        log().Clear();
        SystemService& s = MakeService();
        s.ManualStart();
        EXPECT_EQ(log().Count(Engine::LogType::Exception), 1u);
        EXPECT_TRUE(log().Contains(Engine::LogType::Exception, "SaveData"));
        EXPECT_EQ(Stored(), FreshRecord);
        Engine::DestroyImmediate(s.gameObject());
    }
}

TEST_F(SystemServiceStartTest, OneBadMemberIsRepairedWithAWarningAndTheRestOfTheRecordIsKept) {
    Store(
        "{\"totalPlayTime\":99.5,\"vibrationEnabled\":false,\"soundEnabled\":true,"
        "\"testGroupAssigned\":true,\"reviewRequested\":true,\"testGroupValues\":[],"
        "\"urpDpi\":-5,\"msaa\":\"2\",\"interstitialCount\":3,\"rewardedCount\":1,"
        "\"bannerCount\":0,\"firstOpenTime\":\"2023-01-02T03:04:05Z\"}");
    SystemService& s = MakeService();
    s.ManualStart();
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 0u);
    EXPECT_TRUE(log().Contains(Engine::LogType::Warning, "msaa, urpDpi")) << "both named";
    const SaveData& r = *s.Record();
    EXPECT_EQ(r.msaa, 1);
    EXPECT_EQ(r.urpDpi, 250);
    EXPECT_EQ(r.totalPlayTime, 99.5);
    EXPECT_FALSE(r.vibrationEnabled);
    EXPECT_TRUE(r.reviewRequested) << "the review is not asked for again";
    EXPECT_EQ(r.interstitialCount, 3);
    EXPECT_EQ(r.firstOpenTime, "2023-01-02T03:04:05Z");
}

TEST_F(SystemServiceStartTest, TheDensityActuallyUsedReplacesTheSavedOne) {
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

TEST_F(SystemServiceStartTest, AppliesTheSavedDensityToTheDisplayAndTheQualityPreset) {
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

TEST_F(SystemServiceStartTest, WithoutPresetsStartUpStopsAtTheResolutionStep) {
    SystemService& s = MakeService();
    s.resolutionSettings.urpAssets.clear();
    int callbacks = 0;
    EXPECT_THROW(s.ManualStart({}, [&] { ++callbacks; }), Engine::Exception);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Stored(), "");  // no A/B step, no save
    Play(3);
    EXPECT_TRUE(analytics.Calls().empty());  // no CoStart
}

TEST_F(SystemServiceStartTest, CallsThatNeedAStartedServiceFailBeforeIt) {
    SystemService& s = MakeService();
    EXPECT_THROW(s.OnLevelStart(), std::logic_error);
    EXPECT_THROW(s.OnLevelEnd(), std::logic_error);
    EXPECT_THROW(s.OnLevelFail(), std::logic_error);
    EXPECT_THROW(s.SetEnableVibration(false), std::logic_error);
    EXPECT_THROW(s.VibrateWeak(), std::logic_error);
    EXPECT_THROW(s.OnInterstitialAdEnd(), std::logic_error);
    // The queries answer their defaults, and the frame loop only drives the ad service.
    EXPECT_EQ(s.GetTestGroupRawValue(0), std::nullopt);
    EXPECT_EQ(s.GetTestGroupIntValue(0, "level", 5), 5);
    Play(5);
    EXPECT_EQ(s.Record(), nullptr);

    s.ManualStart();
    EXPECT_THROW(s.ManualStart(), std::logic_error);
}

TEST_F(SystemServiceStartTest, AdEndsCountAndSave) {
    SystemService& s = MakeService();
    s.ManualStart();
    s.OnInterstitialAdEnd();
    s.OnInterstitialAdEnd();
    s.OnRewardedAdEnd();
    const SaveData saved = SaveData::FromJson(Stored());
    EXPECT_EQ(saved.interstitialCount, 2);
    EXPECT_EQ(saved.rewardedCount, 1);
    EXPECT_EQ(saved.bannerCount, 0);
}

}  // namespace
