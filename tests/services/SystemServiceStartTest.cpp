/*
 * Checks what ManualStart does with the stored record: a missing or unreadable one is replaced by
 * a fresh one, a good one is kept as it is, and one with missing or bad members is repaired. A
 * test puts JSON into the store, makes and starts a service, then compares the store, the record
 * in memory and the log. The order matters, since ManualStart reads the store and a service can be
 * started only once. The last tests cover calls made before the start and the ad counters, which
 * are saved as they change.
 */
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

// The comparison is on the exact text, so the order of the members and the number format count
// too: 250.0 does not equal 250 here. The group flag is already true, although no entries were
// passed.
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
    // The callback copies the store at the moment it runs, which proves that the record was saved
    // before the callback and not just by the end of the start.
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
    // An entry is offered on purpose: with testGroupAssigned already true it must neither be drawn
    // nor replace the stored tutorial_on.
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
    // The group flag is set so that the start has no groups to assign. Assigning them would save
    // the record, and the check that the stored text is untouched could not hold.
    const std::string stored =
        "{\"totalPlayTime\":5.5,\"vibrationEnabled\":false,\"soundEnabled\":true,"
        "\"testGroupAssigned\":true}";
    Store(stored);
    SystemService& s = MakeService();
    s.ManualStart();

    EXPECT_EQ(s.Record()->msaa, 1);
    EXPECT_EQ(s.Record()->urpDpi, 250);
    EXPECT_FALSE(s.Record()->vibrationEnabled);
    // The scale is the setting's density over the display's: 250 / 420 = 0.5952381. The default
    // density is thus in use during the start, not only filled into the record.
    EXPECT_TRUE(
        log().Contains("SetReso: physicalDpi=420 settingDpi=250 1080x2340 scale=0.5952381 "
                       "shadow=2048 msaa=1 index=1"));
    // The repairs wait for the next save made for another reason.
    EXPECT_EQ(Stored(), stored);
    // Vibration was stored as off, so this is a real change and brings about the save that also
    // writes the repaired members.
    s.SetEnableVibration(true);
    const SaveData saved = SaveData::FromJson(Stored());
    EXPECT_EQ(saved.msaa, 1);
    EXPECT_EQ(saved.urpDpi, 250);
    EXPECT_EQ(saved.totalPlayTime, 5.5);
    EXPECT_TRUE(saved.vibrationEnabled);
}

TEST_F(SystemServiceStartTest, AnUnreadableRecordIsLoggedAndReplacedByAFreshOne) {
    // The three texts fail in different ways: JSON cut short, no JSON at all, and valid JSON whose
    // top level is an array instead of an object.
    for (const char* bad : {"{\"totalPlayTime\":", "not json", "[{\"msaa\":2}]"}) {
        SCOPED_TRACE(bad);
        Engine::Screen::SetSize(1080, 2340);  // the last start set the display resolution
        Store(bad);
        // Without this the exception logged in the round before would be counted again, and the
        // count of one would fail from the second round on.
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
    // A negative density and a sample count given as a string are both bad values, and one warning
    // lists them together. No exception is logged, as the record as a whole could be read.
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
    // Running frames before the start must not throw or create a record.
    Play(5);
    EXPECT_EQ(s.Record(), nullptr);

    s.ManualStart();
    // A second start is refused as well, so ManualStart works once for a service.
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
