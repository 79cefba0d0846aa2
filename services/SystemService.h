// The framework's central service: one component in the game scene, started by the game
// with ManualStart, and the one face the game sees of the services. It composes parts
// that each own one duty — SaveRecordKeeper (the save record), LevelAnalytics (level
// events, timings and exception reports), ResolutionTuner (density and anti-aliasing)
// and AdPacing (the store review against interstitials) — and keeps the smaller duties
// itself. It owns the save record, the file writer and the analytics gateway,
// starts the ad service, sends the level events with their timings (seconds), counts
// play time, offers the store review once in place of an interstitial, re-tunes the
// rendering density (dots per inch) and anti-aliasing after each level, draws the A/B
// groups once per installation, passes vibration on while the player allows it, mutes
// the sound service while the player's sound switch is off, reports logged exceptions
// to analytics, and opens the debug menu and the frame-rate overlay. When the preference
// store cannot save progress it says so once on screen, in a small notice on the canvas.
//
// The record is saved on every change, at each level's end and fail (bringing the play
// time along), on a pause and when the service goes. A stored record with a bad member
// loses only that member (repaired with a warning naming it).
//
// Before ManualStart the service holds no record and its per-frame update only drives
// the ad service; the level hooks, ad calls and vibration calls need a completed
// ManualStart (std::logic_error otherwise). Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analytics/FileWriter.h"
#include "analytics/FirebaseWrapper.h"
#include "engine/async/Routine.h"
#include "engine/core/Debug.h"
#include "engine/events/Subscription.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "services/AbTestEntry.h"
#include "services/IVibrator.h"
#include "services/LevelAnalytics.h"
#include "services/ResolutionSettings.h"
#include "services/ResolutionTuner.h"
#include "services/SaveData.h"
#include "services/SaveRecordKeeper.h"

namespace Vortil {
class SoundManager;
class HiddenCommand;
class DebugMenuBase;
class FpsView;
}  // namespace Vortil

namespace Vortil::HyperCasual {

class AdService;

class SystemService : public Engine::Component, public IVibrator {
public:
    using SaveData = HyperCasual::SaveData;
    using ResolutionSettings = HyperCasual::ResolutionSettings;
    using AbTestEntry = HyperCasual::AbTestEntry;
    using WallClock = std::chrono::system_clock;

    // The preference-store key of the save record.
    static constexpr const char* SaveDataKey = SaveRecordKeeper::Key;

    SystemService();
    ~SystemService() override;

    // --- settings (scene data) ---
    int reviewRequestTimeInSeconds =
        2400;  // play time before the review takes an interstitial's place
    ResolutionSettings resolutionSettings;
    Engine::Ref<HiddenCommand> hiddenCommand;
    Engine::Ref<Vortil::SoundManager> soundManager;
    Engine::Ref<Engine::Transform> canvasTransform;  // parent of the debug menu, overlay and dialog
    std::shared_ptr<const Engine::GameObjectTemplate> debugMenuTemplate;
    Engine::Ref<AdService> adService;

    // --- start-up ---
    // Reads the screen, makes the file writer and the analytics gateway, loads or makes
    // the save record, applies the saved density and anti-aliasing, draws the A/B groups
    // on a first start (then calls onTestGroupAssign), hooks exception reporting to the
    // log and starts CoStart. Once per run (std::logic_error when called again).
    void ManualStart(std::span<const AbTestEntry> abTestEntries = {},
                     std::function<void()> onTestGroupAssign = {});

    // --- level hooks ---
    void OnLevelStart();
    void OnLevelEnd();
    void OnLevelFail();

    // --- ads and review ---
    // Requests the store review instead of the ad once per installation, when the play
    // time has reached reviewRequestTimeInSeconds; otherwise shows an interstitial.
    Engine::Routine CoShowInterstitial();
    Engine::Routine CoShowRewarded();
    void LoadRewarded();
    void OnInterstitialAdEnd();
    void OnRewardedAdEnd();
    void ShowMediationDebugger();
    bool AdPlaying() const;
    bool LastAdShown() const;
    bool LastRewardedReceived() const;
    bool InterstitialReady() const;
    bool RewardedReady() const;

    // --- consent ---
    // Shows the consent dialog under the canvas until the player accepts, then reports it.
    Engine::Routine CoShowGdprDialog();

    // --- overlays ---
    void SetEnableFpsView(bool enabled);

    // --- vibration (IVibrator) ---
    bool HasVibrator() const override;
    bool VibrationEnabled() const override;
    void SetEnableVibration(bool enabled) override;
    void VibrateWeak() override;
    void VibrateStrong() override;
    IVibrator& Vibrator() { return *this; }

    // --- sound switch ---
    // The player's sound switch: kept in the record, saved, and applied to the sound
    // service as its mute (ManualStart applies the saved value).
    bool SoundEnabled() const;
    void SetEnableSound(bool on);

    // --- A/B groups ---
    std::optional<std::string> GetTestGroupRawValue(int index) const;
    std::optional<std::string> GetTestGroupStringValue(
        int index, std::string_view prefix, std::optional<std::string> defaultValue) const;
    bool GetTestGroupBoolValue(int index, std::string_view prefix, bool defaultValue) const;
    int GetTestGroupIntValue(int index, std::string_view prefix, int defaultValue) const;
    float GetTestGroupFloatValue(int index, std::string_view prefix, float defaultValue) const;

    // --- screen ---
    Vortil::SoundManager* SoundManager() const { return soundManager.Get(); }
    // The rendered size (pixels, rounded up) and density (dots per inch).
    int ScreenWidth() const;
    int ScreenHeight() const;
    float ScreenDpi() const;
    float RenderScale() const { return resolution.RenderScale(); }

    // The notice that progress is not being saved, while it is shown; null otherwise.
    Engine::GameObject* ProgressNotice() const { return progressNotice.Get(); }
    // How long that notice stays, in real seconds.
    static constexpr float ProgressNoticeSeconds = 8;

    // The loaded record; null before ManualStart.
    const SaveData* Record() const { return record.Get(); }
    FirebaseWrapper* Firebase() const { return firebase.get(); }

    // Where level times and the first-open time are read from (tests replace it; a run on
    // the virtual clock gives it the frames' time).
    void SetWallClock(std::function<WallClock::time_point()> now) { wallClock = std::move(now); }

    // --- engine hooks ---
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void Save();
    void ApplySound();
    Engine::Routine CoStart();
    void InitializeFirebase(bool isInChina);
    void InitializeAbTests(std::span<const AbTestEntry> entries);
    void ShowDebugMenu();
    void ShowProgressNotice();
    Engine::Routine CoHideProgressNotice();
    void OnLogReceived(const std::string& logString, const std::string& stackTrace,
                       Engine::LogType type);
    void OnException(const std::string& logString, const std::string& stackTrace);
    void SendLevelResult(bool cleared);
    SaveData& RequireRecord(const char* caller);
    const SaveData& RequireRecord(const char* caller) const;
    WallClock::time_point Now() const { return wallClock(); }

    // The parts it is made of: the record, the level and exception reports, the
    // resolution tuning (review/ad pacing is AdPacing, a rule on the record).
    SaveRecordKeeper record;
    LevelAnalytics levelAnalytics;
    ResolutionTuner resolution;
    std::unique_ptr<FileWriter> fileWriter;
    std::unique_ptr<FirebaseWrapper> firebase;
    Engine::Ref<DebugMenuBase> debugMenu;
    Engine::Ref<FpsView> fpsView;

    bool started = false;
    bool progressNoticeShown = false;
    Engine::Ref<Engine::GameObject> progressNotice;
    Engine::Subscription logSubscription;
    std::function<WallClock::time_point()> wallClock = [] { return WallClock::now(); };
};

}  // namespace Vortil::HyperCasual
