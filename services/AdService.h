// The ad service: loads and shows interstitial and rewarded ads. Each kind keeps one load
// timer (seconds) that encodes its whole load state:
//
//   timer t                 state                                     predicates
//   t > 1e10                ready: loaded, can be shown (ReadyMark)    Ready
//   0 < t <= 1e10           queued: a load starts when t reaches 0      queued
//   -1e10 < t <= 0          loading: a load request is outstanding     queued, loading
//   t <= -1e10              not queued (NotQueuedMark, lowest float)   —
//
// The only values written are QueueSoonValue (load at the next update), 0 (a load was
// requested) and NotQueuedMark; ReadyMark belongs to a mediation platform's ready query.
// The system service drives the timers through ManualUpdate once per frame and waits on
// the show routines. This build has no mediation platform: loads only move the timers
// and log, nothing ever becomes ready, and every show finishes at once with
// LastAdShown false. Main thread only.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "services/AdKeys.h"

namespace Vortil {
class FirebaseWrapper;
}

namespace Vortil::HyperCasual {

class SystemService;

class AdService : public Engine::Component {
public:
    static constexpr float ReadyThreshold = 1e10f;
    static constexpr float NotQueuedThreshold = -1e10f;
    static constexpr float NotQueuedMark = std::numeric_limits<float>::lowest();
    static constexpr float ReadyMark = std::numeric_limits<float>::max();
    static constexpr float QueueSoonValue = 0.001f;

    // Settings (scene data).
    float emergencyNextButtonWaitTime = 5;  // seconds an ad may play before the button shows
    float checkLoadStateInterval = 1;       // seconds between ready queries while loading
    Engine::Ref<Engine::Button> emergencyNextButton;

    // Start-up, run once by the system service; takes one frame. The wrapper receives
    // the revenue events and must outlive this service's use of it (the system service
    // owns both). Either may be null: no revenue is then reported.
    Engine::Routine CoStart(SystemService* systemService, FirebaseWrapper* firebase);
    // The per-frame step of the load timers; does nothing before CoStart.
    void ManualUpdate();

    // Show routines, waited on by the caller. They finish at once when a show is already
    // running (leaving its flags alone) or when nothing is ready.
    Engine::Routine CoShowInterstitial();
    Engine::Routine CoShowRewarded();
    // Queues a rewarded load unless one is loaded or loading.
    void LoadRewarded();

    bool Playing() const { return playing; }
    bool LastAdShown() const { return lastAdShown; }
    bool LastRewardedReceived() const { return lastRewardedReceived; }
    bool IsInChina() const { return isInChina; }
    bool NeedGdprDialog() const { return needGdprDialog; }
    bool InterstitialReady() const { return IsReady(interstitialLoadTimer); }
    bool RewardedReady() const { return IsReady(rewardedLoadTimer); }

    // No effect without a mediation platform.
    void ShowMediationDebugger();
    void TryUpdateConversionValue(int interstitialCount, int rewardedCount,
                                  const std::string& firstOpenTimeStr);

    // The ready queries of a mediation platform; false in this build.
    bool InterstitialReadyInternal();
    bool RewardedReadyInternal();

    // What a mediation platform would call, on the main thread: an ad loaded (its ready
    // query found it; the only way a kind reaches the ready mark), an ad closed, revenue
    // paid. Nothing calls them in this build.
    void OnInterstitialLoaded() { interstitialLoadTimer = ReadyMark; }
    void OnRewardedLoaded() { rewardedLoadTimer = ReadyMark; }
    void OnInterstitialEnd();
    void OnRewardedEnd();
    void OnRevenuePaid(const std::string& placement, double revenue);
    // The gateway's owner calls this as it goes, so that nothing is reported to it afterwards.
    void ForgetFirebase(const FirebaseWrapper* gone) {
        if (firebase == gone) firebase = nullptr;
    }
    // The emergency button's handler: ends a stuck ad and counts it as shown.
    void OnClickEmergencyNextButton();

    // rewardedCount × 1.4 + interstitialCount in single precision, rounded half to even,
    // at most 63.
    static int CalcConversionValue(int interstitialCount, int rewardedCount);

    // Timer predicates (see the top).
    static bool IsReady(float t) { return t > ReadyThreshold; }
    static bool IsQueued(float t) { return t > NotQueuedThreshold && t < ReadyThreshold; }
    static bool IsLoading(float t) { return t > NotQueuedThreshold && t <= 0; }

    float InterstitialLoadTimer() const { return interstitialLoadTimer; }
    float RewardedLoadTimer() const { return rewardedLoadTimer; }
    float LoadStateCheckTimer() const { return loadStateCheckTimer; }
    int InterstitialLoadFailCount() const { return interstitialLoadFailCount; }
    int RewardedLoadFailCount() const { return rewardedLoadFailCount; }
    const AdKeys* Keys() const { return adKeys.get(); }

private:
    void LoadInterstitialInternal();
    void LoadRewardedInternal();
    // Waits while Playing, showing the emergency button once the ad has run too long.
    Engine::Routine CoWaitAd();
    void SetEmergencyButtonVisible(bool visible);
    void EnableFacebookAdvertiserTracking();
    static void FBAdSettingsBridgeSetAdvertiserTrackingEnabled(bool advertiserTrackingEnabled);

    bool playing = false;
    bool lastAdShown = false;
    bool lastRewardedReceived = false;
    bool isInChina = false;
    bool needGdprDialog = false;
    Engine::Ref<SystemService> systemService;
    FirebaseWrapper* firebase = nullptr;
    std::unique_ptr<AdKeys> adKeys;
    int interstitialLoadFailCount = 0;
    int rewardedLoadFailCount = 0;
    float interstitialLoadTimer = 0;
    float rewardedLoadTimer = 0;
    float loadStateCheckTimer = 0;
    Engine::Subscription emergencyClick;
};

}  // namespace Vortil::HyperCasual
