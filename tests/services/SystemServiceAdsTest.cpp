/*
 * Checks the system service where it meets ads, store review, play time and vibration. Tests
 * prepare stored data, keys or the phone double first, because the service picks them up when it
 * is made and started; ManualStart then begins play, and Play(n) advances n frames of a sixtieth
 * of a second. SDK events are raised by calling the ad service's own handlers. Several checks read
 * the stored record again, to show that a change was saved and not just held in memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SystemServiceFixture.h"
#include "clients/StoreReviewClients.h"
#include "engine/core/Application.h"
#include "engine/core/PlatformBridgeDouble.h"
#include "services/AdKeys.h"
#include "services/AdKeysManual.h"
#include "services/SaveData.h"
#include "services/Vibration.h"
#include "services/Vibrator.h"

namespace {

using Testing::SystemServiceFixture;
using Vortil::HyperCasual::SaveData;
using Vortil::HyperCasual::Vibrator;

class SystemServiceAdsTest : public SystemServiceFixture {
protected:
    // Runs one of the service's routines to its end, as the level loop waits on it.
    void RunToEnd(Engine::Routine routine) {
        // The routine runs on the service, so MakeService must have been called. The limit of 20
        // frames turns a routine that hangs into a failed check.
        Engine::RoutineHandle handle = service->StartCoroutine(std::move(routine));
        FramesUntil([&] { return !handle.IsRunning(); }, 20);
        EXPECT_EQ(handle.Status(), Engine::RoutineStatus::Completed);
    }
};

TEST_F(SystemServiceAdsTest, TheStoreReviewTakesThePlaceOfExactlyOneInterstitial) {
    // Together with the 2399-second record in the next test this brackets the default review time:
    // two frames of play lift 2399 only to about 2399.03, which is too early.
    Store("{\"totalPlayTime\":2400.0,\"testGroupAssigned\":true}");
    Clients::RecordingStoreReviewClient review;
    Clients::StoreReviewClient::Scope reviewScope(review);
    SystemService& s = MakeService();
    s.ManualStart();
    Play(2);                            // the ad service has started
    // Setting the flag to true beforehand makes the later checks meaningful: it stays true if no
    // ad was asked for and turns false once the ad service has run.
    ads->OnClickEmergencyNextButton();  // the last ad counts as shown
    ASSERT_TRUE(s.LastAdShown());

    RunToEnd(s.CoShowInterstitial());
    EXPECT_EQ(review.Calls(), std::vector<std::string>{"request"});
    EXPECT_TRUE(s.LastAdShown());  // no ad was asked for: the flag keeps its value
    EXPECT_TRUE(s.Record()->reviewRequested);
    // The request is remembered in the stored record, so the review does not take the place of
    // another interstitial after a restart.
    EXPECT_TRUE(SaveData::FromJson(Stored()).reviewRequested);

    RunToEnd(s.CoShowInterstitial());
    EXPECT_EQ(review.Calls().size(), 1u);
    EXPECT_FALSE(s.LastAdShown());  // this time the ad service ran its show
    EXPECT_FALSE(s.AdPlaying());
}

TEST_F(SystemServiceAdsTest, BeforeThePlayTimeIsReachedTheInterstitialGoesToTheAdService) {
    Store("{\"totalPlayTime\":2399.0,\"testGroupAssigned\":true}");
    Clients::RecordingStoreReviewClient review;
    Clients::StoreReviewClient::Scope reviewScope(review);
    SystemService& s = MakeService();
    s.ManualStart();
    Play(2);
    ads->OnClickEmergencyNextButton();
    RunToEnd(s.CoShowInterstitial());
    EXPECT_TRUE(review.Calls().empty());
    EXPECT_FALSE(s.LastAdShown());
    EXPECT_FALSE(s.Record()->reviewRequested);
}

TEST_F(SystemServiceAdsTest, AShorterReviewTimeFromTheSceneIsHonoured) {
    Clients::RecordingStoreReviewClient review;
    Clients::StoreReviewClient::Scope reviewScope(review);
    SystemService& s = MakeService();
    // Set before ManualStart, as a value from the scene would be.
    s.reviewRequestTimeInSeconds = 1;
    s.ManualStart();
    Play(30);  // half a second of play
    // Waiting here adds at most 20 frames, so play time stays under 0.84 s and below the limit of
    // 1. The 40 frames that follow bring it to at least 1.16 s.
    RunToEnd(s.CoShowInterstitial());
    EXPECT_TRUE(review.Calls().empty());
    Play(40);
    RunToEnd(s.CoShowInterstitial());
    EXPECT_EQ(review.Calls(), std::vector<std::string>{"request"});
}

// A key provider with every unit id, so an interstitial can be loaded and shown; the
// provider list is emptied again afterwards.
struct FullKeysScope {
    // Providers registered earlier are removed first, so this one is the only source of keys.
    FullKeysScope() {
        Vortil::AdKeys::ClearProviders();
        Vortil::AdKeys::RegisterProvider("FullKeys", [] {
            return std::make_unique<Vortil::AdKeysManual>("sdk", "interstitial", "rewarded",
                                                          "banner", std::nullopt);
        });
    }
    ~FullKeysScope() { Vortil::AdKeys::ClearProviders(); }
};

TEST_F(SystemServiceAdsTest, PlayTimeStandsStillWhileAnAdPlays) {
    FullKeysScope keys;
    SystemService& s = MakeService();
    s.ManualStart();
    Play(2);
    ads->OnInterstitialLoaded();
    ASSERT_TRUE(s.InterstitialReady());

    Engine::RoutineHandle show = s.StartCoroutine(s.CoShowInterstitial());
    // Starting the coroutine runs it up to its first wait, so the ad counts as playing before
    // another frame has passed.
    ASSERT_TRUE(s.AdPlaying());
    const double atShow = s.Record()->totalPlayTime;
    Play(120);
    // Exact equality is intended: 120 frames, two seconds, must add nothing at all.
    EXPECT_EQ(s.Record()->totalPlayTime, atShow);
    EXPECT_TRUE(show.IsRunning());

    ads->OnInterstitialEnd();
    Play(60);
    EXPECT_FALSE(show.IsRunning());
    // Sixty frames after the ad's end give one second, so counting resumes with the end event; the
    // tolerance covers the rounding of the summed frame times.
    EXPECT_NEAR(s.Record()->totalPlayTime - atShow, 1.0, 1e-4);
}

// The phone double and the shared vibration state, put back afterwards.
struct PhoneScope {
    PhoneScope() : bridge(phone) {
        // The static vibration state is reset after the double is installed, so that nothing
        // remembered from an earlier phone is used.
        Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
        Vibration::ResetForTests();
        Vibrator::ResetInstance();
    }
    ~PhoneScope() {
        Vibration::ResetForTests();
        Vibrator::ResetInstance();
    }
    // Must stay declared before the bridge scope: members are built in this order and destroyed in
    // reverse, so the scope never refers to a phone that is gone.
    Engine::PlatformBridgeDouble phone;
    Engine::PlatformBridge::Scope bridge;
};

TEST_F(SystemServiceAdsTest, VibrationSwitchedOffReachesNoVibratorYetTheVibratorIsReported) {
    PhoneScope device;
    SystemService& s = MakeService();
    s.ManualStart();
    EXPECT_TRUE(s.VibrationEnabled());
    s.SetEnableVibration(false);
    EXPECT_FALSE(SaveData::FromJson(Stored()).vibrationEnabled);
    // Drops calls made during start-up, so the list holds only what follows.
    device.phone.ClearCalls();

    s.VibrateWeak();
    s.VibrateStrong();
    EXPECT_TRUE(s.HasVibrator());
    EXPECT_FALSE(s.Vibrator().VibrationEnabled());
    // Asking whether a vibrator exists may itself be recorded, so the check is not for an empty
    // list but for no call beginning with \"vibrate\".
    for (const std::string& call : device.phone.VibratorCalls())
        EXPECT_EQ(call.rfind("vibrate", 0), std::string::npos) << call;

    s.SetEnableVibration(true);
    device.phone.ClearCalls();
    s.Vibrator().VibrateWeak();
    s.Vibrator().VibrateStrong();
    EXPECT_EQ(device.phone.VibratorCalls(),
              (std::vector<std::string>{"vibrate(20)", "vibrate(50)"}));
}

TEST_F(SystemServiceAdsTest, OnADeviceWithoutAVibratorHasVibratorIsFalse) {
    PhoneScope device;
    // Set before the service is made, so the answer is already in place when the vibrator is first
    // asked about.
    device.phone.SetHasVibrator(false);
    SystemService& s = MakeService();
    s.ManualStart();
    EXPECT_FALSE(s.HasVibrator());
}

TEST_F(SystemServiceAdsTest, AnAdServiceThatOutlivesTheSystemServiceNoLongerReportsRevenue) {
    // The ad service gets an object of its own, so destroying the service's object leaves it
    // alive.
    SystemService& s = MakeService(/*withAdService*/ false);
    ads = &Create("AdService").AddComponent<AdService>();
    s.adService = ads;
    s.ManualStart();
    // Without this wait an absent event could simply mean that analytics was not ready yet.
    UntilAnalyticsReady();
    analytics.Clear();
    // Destruction takes effect as frames run, after which the reference s must not be used.
    Engine::Destroy(s.gameObject());
    Play(2);  // the service and the gateway it owned are gone

    ads->OnRevenuePaid("interstitial", 0.25);
    EXPECT_TRUE(Events("vt_revenue").empty());
}

}  // namespace
