/*
 * Drives the ad service through start-up, loading, showing and revenue reports, with the tests
 * calling the mediation's callbacks themselves. Each ad kind keeps its whole load state in one
 * float timer: very large means ready, positive is a countdown, zero or somewhat below is loading,
 * and hugely negative is not queued. Frames run the coroutines while ManualUpdate steps the
 * timers, and the timers move only after CoStart has run. A show then lasts until its end callback
 * arrives or the emergency button is pressed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "analytics/FileWriter.h"
#include "analytics/FirebaseWrapper.h"
#include "clients/RecordingAnalyticsClient.h"
#include "engine/core/Application.h"
#include "engine/ui/Button.h"
#include "services/AdKeysManual.h"
#include "services/AdKeysXXX.h"
#include "services/AdService.h"
#include "support/WorldFixture.h"

using Vortil::AdKeys;
using Vortil::AdKeysManual;
using Vortil::HyperCasual::AdService;

namespace {

// Holds an ad service wired to an emergency button but not yet started, so each test can choose
// its key provider before calling Start. Both pointers are borrowed from components of the world.
class AdServiceTest : public Testing::WorldFixture {
protected:
    AdServiceTest() {
        ::unsetenv(Vortil::AdKeysXXX::EnvironmentVariable);
        // Leaves the choice of provider to the test; one that registers none sees the service
        // without keys.
        AdKeys::ClearProviders();
        auto& go = Create("Ads");
        ads = &go.AddComponent<AdService>();
        auto& buttonObject = Create("EmergencyNext", &go.transform());
        button = &buttonObject.AddComponent<Engine::Button>();
        ads->emergencyNextButton = button;
    }
    ~AdServiceTest() override { AdKeys::ClearProviders(); }

    // The game's provider: no unit ids at all.
    static void UseGameKeys() { Vortil::AdKeysXXX::Register(); }
    // A provider with unit ids for both kinds, so shows can happen once a kind is loaded.
    static void UseFullKeys() {
        AdKeys::RegisterProvider("FullKeys", [] {
            return std::make_unique<AdKeysManual>("sdk", "interstitial-unit", "rewarded-unit",
                                                  "banner-unit", std::nullopt);
        });
    }

    // Runs the start-up routine to its end (it takes one frame).
    void Start() {
        // A failed ASSERT in this helper returns from the helper only, and the calling test would
        // run on.
        auto handle = ads->StartCoroutine(ads->CoStart(nullptr, nullptr));
        ASSERT_TRUE(handle.IsRunning());
        Frames(1);
        ASSERT_EQ(Engine::RoutineStatus::Completed, handle.Status());
    }
    // One frame of the owner's loop: the frame, then the ad service's step.
    void Update(int frames = 1) {
        // The order matters to the tests: coroutines see the frame first, and the load timers are
        // stepped after it.
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            ads->ManualUpdate();
        }
    }
    bool ButtonShown() const { return button->gameObject().activeSelf(); }

    AdService* ads = nullptr;
    Engine::Button* button = nullptr;
};

TEST_F(AdServiceTest, StartUpTakesOneFrameAndLeavesTheGamesTimersAsShipped) {
    UseGameKeys();
    // Shown beforehand, so that the check after Start proves that start-up hides it.
    button->gameObject().SetActive(true);
    Start();

    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(ads->NeedGdprDialog());
    EXPECT_FALSE(ads->IsInChina());
    // Start-up does not queue a rewarded ad; that waits for a call to LoadRewarded.
    EXPECT_EQ(AdService::NotQueuedMark, ads->RewardedLoadTimer());
    // No interstitial unit: the timer stays at 0, which reads as loading.
    EXPECT_EQ(0.0f, ads->InterstitialLoadTimer());
    EXPECT_FLOAT_EQ(ads->checkLoadStateInterval, ads->LoadStateCheckTimer());
    EXPECT_TRUE(log().Contains("Call FBAdSettingsBridgeSetAdvertiserTrackingEnabled()"));
    EXPECT_TRUE(
        log().Contains("Dummy of FBAdSettingsBridgeSetAdvertiserTrackingEnabled() called."));
}

TEST_F(AdServiceTest, WithTheGamesKeysAnInterstitialFinishesInTheFrameItStartsWithoutBeingShown) {
    UseGameKeys();
    Start();
    // A timer at 0 counts as loading, and without a unit id no load ever completes, so the kind
    // must stay unready however long the loop runs.
    for (int i = 0; i < 150; ++i) {
        Update();
        ASSERT_FALSE(ads->InterstitialReady()) << "frame " << i;
    }
    // StartCoroutine runs the routine up to its first wait. With nothing to show there is no wait,
    // so it is complete before any frame passes.
    auto handle = ads->StartCoroutine(ads->CoShowInterstitial());
    EXPECT_EQ(Engine::RoutineStatus::Completed, handle.Status());
    EXPECT_FALSE(ads->Playing());
    EXPECT_FALSE(ads->LastAdShown());
}

TEST_F(AdServiceTest, BeforeStartUpNothingMovesAndShowsFindNoProvider) {
    // Queuing works before start-up, but the countdown does not: ten updates leave the timer where
    // it was.
    ads->LoadRewarded();
    const float queued = ads->RewardedLoadTimer();
    Update(10);
    EXPECT_EQ(queued, ads->RewardedLoadTimer());
    auto handle = ads->StartCoroutine(ads->CoShowRewarded());
    EXPECT_EQ(Engine::RoutineStatus::Completed, handle.Status());
    EXPECT_FALSE(ads->LastAdShown());
}

TEST_F(AdServiceTest, LoadRewardedLogsTheTimerStateAndQueuesOnlyWhenNotLoading) {
    UseGameKeys();
    Start();
    log().Clear();

    ads->LoadRewarded();
    // The first flag tells whether a load is under way and T is the raw timer, here the lowest
    // float, which is the not-queued mark.
    EXPECT_TRUE(log().Contains("LoadRewarded: False False T=-3.4028235e+38"));
    EXPECT_EQ(AdService::QueueSoonValue, ads->RewardedLoadTimer());

    // The next update counts the 0.001 s down and starts the load.
    Update();
    EXPECT_EQ(0.0f, ads->RewardedLoadTimer());
    // The first message comes from the LoadRewarded call and the second from the update that
    // starts the load.
    ASSERT_EQ(2u, log().Messages().size());
    EXPECT_EQ("LoadRewarded", log().Messages()[1].message);

    log().Clear();
    // With the timer at 0 a load is running, so the call logs its state and leaves the timer
    // alone; queuing again would ask for a second ad.
    ads->LoadRewarded();
    EXPECT_TRUE(log().Contains("LoadRewarded: True False T=0"));
    EXPECT_EQ(0.0f, ads->RewardedLoadTimer());
}

TEST_F(AdServiceTest, AQueuedOrLoadingRewardedAdHoldsBackTheInterstitialCountdown) {
    UseFullKeys();
    Start();
    ASSERT_EQ(AdService::QueueSoonValue, ads->InterstitialLoadTimer());

    // The interstitial already has its short countdown and would start on the next update if the
    // rewarded ad were not queued too.
    ads->LoadRewarded();
    Update();  // the rewarded countdown runs out and its load starts
    EXPECT_EQ(0.0f, ads->RewardedLoadTimer());
    EXPECT_EQ(AdService::QueueSoonValue, ads->InterstitialLoadTimer());
    Update(120);  // still loading: the interstitial waits
    EXPECT_EQ(AdService::QueueSoonValue, ads->InterstitialLoadTimer());
    EXPECT_FALSE(log().Contains("LoadInterstitial"));

    // A closed rewarded ad without its reward queues the next rewarded load first.
    ads->OnRewardedEnd();
    EXPECT_EQ(AdService::QueueSoonValue, ads->RewardedLoadTimer());
    Update();
    EXPECT_EQ(AdService::QueueSoonValue, ads->InterstitialLoadTimer());

    // With the rewarded kind loaded, the interstitial goes ahead.
    ads->OnRewardedLoaded();
    Update();
    EXPECT_EQ(0.0f, ads->InterstitialLoadTimer());
    EXPECT_TRUE(log().Contains("LoadInterstitial"));
}

TEST_F(AdServiceTest, WithoutANetworkADueLoadStaysOutstandingAndIsNotRetried) {
    UseFullKeys();
    Start();
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    Update();
    // The countdown of 0.001 s has gone below zero by the rest of the frame. A real request would
    // have set the timer to exactly 0, as the rewarded test shows.
    const float timer = ads->InterstitialLoadTimer();
    EXPECT_TRUE(AdService::IsLoading(timer));
    EXPECT_LT(timer, 0.0f);  // counted past zero, never set by a request
    // No request was made, so nothing counts as failed.
    EXPECT_EQ(0, ads->InterstitialLoadFailCount());
    Update(120);
    // A negative timer reads as loading and is not counted down further, so its value stays
    // frozen.
    EXPECT_EQ(timer, ads->InterstitialLoadTimer());
    EXPECT_FALSE(log().Contains("LoadInterstitial"));
}

TEST_F(AdServiceTest, TimerPredicatesFollowTheEncoding) {
    struct Case {
        float t;
        bool ready, queued, loading;
    };
    // The limits lie between the neighbouring rows: 9e9 is still a countdown and 1.5e10 is ready,
    // -5 is loading and -1e10 is idle. Queued and loading overlap at 0 and just below, so code
    // that must tell a waiting countdown from a running load has to ask IsLoading.
    const Case cases[] = {
        {AdService::ReadyMark, true, false, false},
        {1.5e10f, true, false, false},
        {9e9f, false, true, false},
        {AdService::QueueSoonValue, false, true, false},
        {0.0f, false, true, true},
        {-5.0f, false, true, true},
        {-1e10f, false, false, false},
        {AdService::NotQueuedMark, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ready, AdService::IsReady(c.t)) << c.t;
        EXPECT_EQ(c.queued, AdService::IsQueued(c.t)) << c.t;
        EXPECT_EQ(c.loading, AdService::IsLoading(c.t)) << c.t;
    }
}

TEST_F(AdServiceTest, AStuckAdShowsTheEmergencyButtonAfterItsWaitAndThePressCountsItAsShown) {
    UseFullKeys();
    Start();
    ads->OnInterstitialLoaded();
    ASSERT_TRUE(ads->InterstitialReady());

    auto show = ads->StartCoroutine(ads->CoShowInterstitial());
    EXPECT_TRUE(ads->Playing());
    EXPECT_FALSE(ads->LastAdShown());
    // The two waits add up to 5.2 s, so the button has to appear between 4.8 s and 5.2 s after the
    // show began. Frames alone are enough, because the show routine measures this wait and not
    // ManualUpdate.
    Frames(FramesFor(4.8));
    EXPECT_FALSE(ButtonShown());
    Frames(FramesFor(0.4));
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(show.IsRunning());

    // A second show while this one waits finishes at once and changes nothing.
    auto second = ads->StartCoroutine(ads->CoShowRewarded());
    EXPECT_EQ(Engine::RoutineStatus::Completed, second.Status());
    EXPECT_TRUE(ads->Playing());
    EXPECT_TRUE(ButtonShown());

    // The press changes the state at once, but the waiting routine notices it only when the next
    // frame resumes it.
    button->onClick().OnNext();
    EXPECT_FALSE(ads->Playing());
    EXPECT_TRUE(ads->LastAdShown());
    EXPECT_FALSE(ButtonShown());
    Frames(1);
    EXPECT_EQ(Engine::RoutineStatus::Completed, show.Status());
    EXPECT_TRUE(ads->LastAdShown());
}

TEST_F(AdServiceTest, ClosedAdsQueueTheirNextLoadsAsEachKindWants) {
    UseFullKeys();
    Start();

    ads->OnInterstitialLoaded();
    auto interstitial = ads->StartCoroutine(ads->CoShowInterstitial());
    // No reward is involved for this kind: the close alone queues the next load.
    ads->OnInterstitialEnd();
    Frames(1);
    EXPECT_EQ(Engine::RoutineStatus::Completed, interstitial.Status());
    EXPECT_FALSE(ads->Playing());
    EXPECT_EQ(AdService::QueueSoonValue, ads->InterstitialLoadTimer());

    // Rewarded without its reward: a new load is queued through LoadRewarded.
    ads->OnRewardedLoaded();
    auto rewarded = ads->StartCoroutine(ads->CoShowRewarded());
    EXPECT_TRUE(ads->Playing());
    log().Clear();
    ads->OnRewardedEnd();
    Frames(1);
    EXPECT_EQ(Engine::RoutineStatus::Completed, rewarded.Status());
    EXPECT_FALSE(ads->LastRewardedReceived());
    // T is the not-queued mark and no longer the ready mark, so the shown ad was used up before
    // LoadRewarded ran. Otherwise the service would still take it for loaded.
    EXPECT_TRUE(log().Contains("LoadRewarded: False False T=-3.4028235e+38"));
    EXPECT_EQ(AdService::QueueSoonValue, ads->RewardedLoadTimer());
}

TEST_F(AdServiceTest, ConversionValueIsTheWeightedCountRoundedAndCapped) {
    struct Case {
        int interstitials, rewardeds, expected;
    };
    // An interstitial weighs 1 and a rewarded ad 1.4. Two of each give 2 + 2.8 = 4.8, rounded to
    // 5; one of each gives 2.4, rounded to 2; 50 rewarded ads give 70, cut to 63.
    const Case cases[] = {
        {10, 10, 24},               // 14 + 10
        {2, 2, 5},                  // 4.8
        {0, 50, 63},                // 70, capped
        {0, 0, 0},    {1, 1, 2},    // 2.4
        {63, 0, 63},  {0, 45, 63},  // exactly 63
        {100, 0, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AdService::CalcConversionValue(c.interstitials, c.rewardeds))
            << c.interstitials << ", " << c.rewardeds;
}

TEST_F(AdServiceTest, PaidRevenueIsReportedOnlyWhenAboveZero) {
    UseGameKeys();
    Clients::RecordingAnalyticsClient client;
    Vortil::FileWriter writer;
    Vortil::FirebaseWrapper firebase(writer, client);
    // The service gets its analytics wrapper through CoStart, so the routine has to be started
    // before revenue can be reported.
    auto handle = ads->StartCoroutine(ads->CoStart(nullptr, &firebase));
    firebase.Initialize(false, false);
    firebase.SetUserProperty({});
    // Waits until analytics is ready, then drops the calls made on the way there, so that the
    // checks below see revenue events alone.
    FramesUntil([&] { return firebase.AnalyticsReady(); }, 10);
    client.Clear();

    // NaN compares false with everything: a test for "above zero" rejects it, while a test for
    // "zero or below" would let it through.
    for (double revenue : {0.0, -0.5, std::numeric_limits<double>::quiet_NaN()})
        ads->OnRevenuePaid("banner", revenue);
    EXPECT_TRUE(client.Calls().empty());

    ads->OnRevenuePaid("interstitial", 0.25);
    // Comparing the whole list also proves that the payment is reported once and not twice.
    EXPECT_EQ(
        (std::vector<std::string>{"event vt_revenue(placement='interstitial', revenue=0.25f)"}),
        client.Lines());
}

}  // namespace
