/*
 * Steps the load timers frame by frame and runs the shows as coroutines. CoStart creates the keys,
 * and until then ManualUpdate does nothing. A show sets playing and waits in CoWaitAd until an end
 * handler or the emergency button clears it. The end handlers also set the timer for the next
 * load, so showing and loading meet only in these shared fields.
 */
#include "services/AdService.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "analytics/FirebaseWrapper.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "services/SystemService.h"

namespace Vortil::HyperCasual {

namespace {
const char* BoolText(bool b) {
    return b ? "True" : "False";
}

bool NetworkReachable() {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}
}  // namespace

Engine::Routine AdService::CoStart(SystemService* systemService_, FirebaseWrapper* firebase_) {
    rewardedLoadTimer = NotQueuedMark;
    systemService = systemService_;

    // Disposed outside the button test, so an earlier subscription goes even when there is no
    // button now.
    emergencyClick.Dispose();
    if (auto* button = emergencyNextButton.Get()) {
        emergencyClick = button->onClick().Subscribe([this] { OnClickEmergencyNextButton(); });
        button->gameObject().SetActive(false);
    }

    firebase = firebase_;
    loadStateCheckTimer = checkLoadStateInterval;

    // An exception from this step is logged and start-up goes on. If it escaped, the keys below
    // would not be made and ManualUpdate would stay idle.
    try {
        EnableFacebookAdvertiserTracking();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }

    adKeys = AdKeys::Instantiate();
    (void)adKeys->MaxBannerAdUnitId();  // no banner in this build
    if (!AdKeys::IsNullOrEmpty(adKeys->MaxInterstitialAdUnitId()))
        interstitialLoadTimer = QueueSoonValue;
    (void)adKeys->MaxRewardedAdUnitId();  // rewarded loads wait for LoadRewarded
    needGdprDialog = false;

    co_yield nullptr;
}

void AdService::ManualUpdate() {
    if (!adKeys) return;
    const float dt = Engine::Time::unscaledDeltaTime();

    // A queued or loading rewarded ad goes first and holds back the interstitial countdown.
    if (IsQueued(rewardedLoadTimer)) {
        // At 0 or below the load is already outstanding, so nothing counts down, yet this branch
        // is still taken and the interstitial keeps waiting.
        if (rewardedLoadTimer > 0) {
            // QueueSoonValue is less than a usual frame: 0.001 minus a frame of 0.016 is below 0,
            // so the load starts in this very update.
            rewardedLoadTimer -= dt;
            if (rewardedLoadTimer <= 0) LoadRewardedInternal();
        }
    } else if (IsQueued(interstitialLoadTimer) && interstitialLoadTimer > 0) {
        interstitialLoadTimer -= dt;
        if (interstitialLoadTimer <= 0) LoadInterstitialInternal();
    }

    loadStateCheckTimer -= dt;
    if (loadStateCheckTimer <= 0) {
        if (IsLoading(rewardedLoadTimer)) RewardedReadyInternal();
        if (IsLoading(interstitialLoadTimer)) InterstitialReadyInternal();
        // Set to the full interval rather than increased by it, so a long frame causes one query
        // and not a burst to catch up.
        loadStateCheckTimer = checkLoadStateInterval;
    }
}

void AdService::LoadInterstitialInternal() {
    if (NetworkReachable()) {
        // Exactly 0 reads as loading and fails the "> 0" test in ManualUpdate, so the request is
        // not issued again every frame.
        interstitialLoadTimer = 0;
        Engine::Debug::Log("LoadInterstitial");
        // A mediation platform's interstitial load request goes here.
    } else {
        // The timer stays at or below 0: the load counts as outstanding, no retry.
        interstitialLoadFailCount = 0;
    }
}

void AdService::LoadRewardedInternal() {
    if (NetworkReachable()) {
        rewardedLoadTimer = 0;
        Engine::Debug::Log("LoadRewarded");
        // A mediation platform's rewarded load request goes here.
    } else {
        rewardedLoadFailCount = 0;
    }
}

bool AdService::InterstitialReadyInternal() {
    // A mediation platform would ask about this unit and set the timer to ReadyMark.
    (void)(adKeys ? adKeys->MaxInterstitialAdUnitId() : std::nullopt);
    return false;
}

bool AdService::RewardedReadyInternal() {
    (void)(adKeys ? adKeys->MaxRewardedAdUnitId() : std::nullopt);
    return false;
}

void AdService::LoadRewarded() {
    Engine::Debug::Log(fmt::format("LoadRewarded: {} {} T={}",
                                   BoolText(IsLoading(rewardedLoadTimer)),
                                   BoolText(IsReady(rewardedLoadTimer)), rewardedLoadTimer));
    // A load still counting down passes this test and is merely set to the start value again.
    if (IsReady(rewardedLoadTimer) || IsLoading(rewardedLoadTimer)) return;
    rewardedLoadTimer = QueueSoonValue;
}

Engine::Routine AdService::CoShowInterstitial() {
    if (playing) co_return;
    playing = false;
    lastAdShown = false;
    if (adKeys && !AdKeys::IsNullOrEmpty(adKeys->MaxInterstitialAdUnitId()) &&
        IsReady(interstitialLoadTimer)) {
        // Must be set before the wait, since CoWaitAd returns at once when playing is false.
        playing = true;
        // A mediation platform shows the interstitial here.
        co_yield CoWaitAd();
    }
    // OnInterstitialEnd does not touch the button, so one that appeared during the ad is hidden
    // here once the wait is over.
    SetEmergencyButtonVisible(false);
}

Engine::Routine AdService::CoShowRewarded() {
    if (playing) co_return;
    lastRewardedReceived = false;
    playing = false;
    lastAdShown = false;
    if (adKeys && !AdKeys::IsNullOrEmpty(adKeys->MaxRewardedAdUnitId()) &&
        IsReady(rewardedLoadTimer)) {
        playing = true;
        // A mediation platform shows the rewarded ad here.
        co_yield CoWaitAd();
    }
    SetEmergencyButtonVisible(false);
}

Engine::Routine AdService::CoWaitAd() {
    float elapsed = 0;
    while (playing) {
        elapsed += Engine::Time::unscaledDeltaTime();
        // With the default of 5 and frames of 0.5 seconds, the tenth pass brings up the button.
        // Later passes repeat the call until the ad ends.
        if (elapsed >= emergencyNextButtonWaitTime) SetEmergencyButtonVisible(true);
        co_yield nullptr;
    }
}

// Clearing playing lets CoWaitAd leave its loop when it next resumes, and the waiting show routine
// then finishes.
void AdService::OnClickEmergencyNextButton() {
    playing = false;
    lastAdShown = true;
    SetEmergencyButtonVisible(false);
}

void AdService::OnInterstitialEnd() {
    playing = false;
    // The next interstitial is queued as soon as this one closes, whereas a rewarded ad is
    // requested again only under the condition in OnRewardedEnd.
    interstitialLoadTimer = QueueSoonValue;
}

void AdService::OnRewardedEnd() {
    playing = false;
    // Has to come before LoadRewarded, which returns without queuing while the timer still holds
    // the ready mark. If the reward was received, the timer stays unqueued until someone calls
    // LoadRewarded.
    rewardedLoadTimer = NotQueuedMark;
    if (!lastRewardedReceived) LoadRewarded();
}

void AdService::OnRevenuePaid(const std::string& placement, double revenue) {
    // Written as a negation so that NaN is dropped too; "revenue <= 0" would let it through.
    if (!(revenue > 0)) return;
    if (!firebase) {
        Engine::Debug::LogWarning("OnRevenuePaid: no analytics gateway, revenue not reported");
        return;
    }
    firebase->AddEvent("vt_revenue",
                       {FirebaseWrapper::Param("placement", std::string_view(placement)),
                        FirebaseWrapper::Param("revenue", revenue)});
}

// For 3 interstitials and 2 rewarded ads the sum is 2.8 + 3 = 5.8, which gives 6; 50 rewarded ads
// alone make 70 and are cut to 63. Only the upper end is limited, so the counts are expected not
// to be negative.
int AdService::CalcConversionValue(int interstitialCount, int rewardedCount) {
    const float value =
        static_cast<float>(rewardedCount) * 1.4f + static_cast<float>(interstitialCount);
    return std::min(Engine::Mathf::RoundToInt(value), 63);
}

void AdService::ShowMediationDebugger() {
    // Nothing to show without a mediation platform.
}

void AdService::TryUpdateConversionValue(int, int, const std::string&) {
    // Conversion values go to a mediation platform's attribution, absent from this build.
}

void AdService::SetEmergencyButtonVisible(bool visible) {
    // Without a button in the scene this does nothing, so callers need no test of their own.
    if (auto* button = emergencyNextButton.Get()) button->gameObject().SetActive(visible);
}

void AdService::EnableFacebookAdvertiserTracking() {
    Engine::Debug::Log("Call FBAdSettingsBridgeSetAdvertiserTrackingEnabled()");
    FBAdSettingsBridgeSetAdvertiserTrackingEnabled(false);
}

void AdService::FBAdSettingsBridgeSetAdvertiserTrackingEnabled(bool) {
    Engine::Debug::Log("Dummy of FBAdSettingsBridgeSetAdvertiserTrackingEnabled() called.");
}

}  // namespace Vortil::HyperCasual
