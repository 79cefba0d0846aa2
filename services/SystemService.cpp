/*
 * Carries the game's calls to the record, analytics, ads, sound and overlay parts, and turns what
 * they report back into saved state. ManualStart must run first: it builds the file writer and
 * gateway, loads the record, then starts CoStart, which waits for the ad service before opening
 * analytics. From then on Update adds play time to the record, the level and ad hooks change it,
 * and Save writes it out. Scene objects are held through Ref and tested before use, because they,
 * or the service itself, may be gone after a wait. Calls that need the record go through Require,
 * while the A/B getters fall back to a default.
 */
#include "services/SystemService.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "analytics/WholeFile.h"
#include "clients/ClientRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AbTestGroups.h"
#include "services/AdPacing.h"
#include "services/AdService.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/GdprDialog.h"
#include "services/HiddenCommand.h"
#include "services/StoreReview.h"
#include "services/Vibrator.h"
#include "sound/SoundManager.h"

namespace Vortil::HyperCasual {

namespace {

using Param = FirebaseWrapper::Param;
using EventType = FirebaseWrapper::EventType;

constexpr const char* GdprDialogTemplate = "Prefabs/GdprDialog";

// ISO 8601 in UTC, to the second: "2024-05-01T12:34:56Z".
std::string FormatUtc(SystemService::WallClock::time_point when) {
    const std::time_t seconds = SystemService::WallClock::to_time_t(when);
    std::tm utc{};
    // The reentrant form fills the local struct, so no shared static buffer is involved.
    gmtime_r(&seconds, &utc);
    // The tm fields need shifting: years count from 1900 and months from 0, so May 2024 is held as
    // 124 and 4 and prints as 2024-05.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

}  // namespace

SystemService::SystemService() = default;

// Members go in reverse order of declaration: the log subscription first, then the gateway, then
// the file writer the gateway was built on. Keep that order in the class when adding members.
SystemService::~SystemService() = default;

// --- start-up ---

void SystemService::ManualStart(std::span<const AbTestEntry> abTestEntries,
                                std::function<void()> onTestGroupAssign) {
    if (started) throw std::logic_error("SystemService::ManualStart: already started");
    // Set before any of the work, so a start that throws half way cannot be run a second time on
    // the same object.
    started = true;

    // 1. The physical screen, read once.
    resolution.ReadScreen();

    // 2. The hidden tap code opens the debug menu.
    if (HiddenCommand* command = hiddenCommand.Get()) {
        // The handler holds a Ref instead of a bare this, because the command object may outlive
        // the service; a code entered after that does nothing.
        command->onMatch = [self = Engine::Ref<SystemService>(this)] {
            if (self) self->ShowDebugMenu();
        };
    }

    // 3. The file writer and the analytics gateway (events queue from here on).
    // Writes that a killed process left half done are of no use to anyone.
    if (const std::size_t stale =
            WholeFile::RemoveStaleTemporaries(Engine::Application::persistentDataPath()))
        Engine::Debug::Log(fmt::format(
            "SystemService: removed {} temporary file(s) of interrupted writes", stale));
    // The writer comes first because the gateway is constructed on it. Both must exist before the
    // log subscription below, whose handler dereferences the gateway.
    fileWriter = std::make_unique<FileWriter>();
    firebase = std::make_unique<FirebaseWrapper>(*fileWriter, Clients::ClientRegistry::Analytics());

    // 4.–6. The save record, or a fresh one on a first start.
    record.Load(resolutionSettings.defaultUrpDpi, FormatUtc(Now()));
    SaveData& saveData = record.Require("ManualStart");

    // 7. The saved density and anti-aliasing; the density actually used replaces it.
    const float used =
        resolution.UpdateResolution(resolutionSettings, saveData.urpDpi, saveData.msaa);
    // An unchanged density costs no write. If 320 was stored and the tuner settled on 300, then
    // 300 goes into the record and is saved, and the next start asks for 300.
    if (used != saveData.urpDpi) {
        saveData.urpDpi = used;
        Save();
    }

    // The player's sound switch, remembered across runs.
    ApplySound();

    // 8. A/B groups, once per installation.
    if (!saveData.testGroupAssigned) {
        // The draw is already stored when the callback runs, so the callback can read the groups
        // through the getters. Analytics is not initialized at that point, since CoStart begins
        // further down.
        InitializeAbTests(abTestEntries);
        if (onTestGroupAssign) onTestGroupAssign();
    }

    // 9. Logged exceptions go to analytics.
    logSubscription = Engine::Debug::LogMessageReceived().Subscribe(
        [this](const Engine::LogMessage& m) { OnLogReceived(m.message, m.stackTrace, m.type); });

    // 10. The ad service, then analytics.
    StartCoroutine(CoStart());
}

// Ads come before analytics because the region flag that Initialize takes is read from the ad
// service once its own start has finished.
Engine::Routine SystemService::CoStart() {
    bool isInChina = false;
    if (AdService* ads = adService.Get()) {
        // The ad service receives a plain pointer to the gateway, which this class owns; OnDestroy
        // asks for it to be forgotten.
        co_yield ads->CoStart(this, firebase.get());
        // Fetched again, since the ad service may have been destroyed during the wait. In that
        // case the flag stays false.
        if (AdService* after = adService.Get()) isInChina = after->IsInChina();
    } else {
        Engine::Debug::LogError("SystemService: no ad service set; analytics starts without it");
    }
    // Reached with or without an ad service, so a scene lacking one still gets its analytics.
    InitializeFirebase(isInChina);
}

void SystemService::InitializeFirebase(bool isInChina) {
    // The two steps have separate try blocks, so a failed Initialize does not keep the user
    // properties from being handed over, and neither failure escapes into CoStart.
    try {
        firebase->Initialize(false, isInChina);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    // Sent on every start, an empty set when no test was drawn: the queued events wait
    // for a set to have been given.
    try {
        firebase->SetUserProperty(
            AbTestGroups::UserProperties(record.Require("InitializeFirebase").testGroupValues));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void SystemService::InitializeAbTests(std::span<const AbTestEntry> entries) {
    SaveData& saveData = record.Require("InitializeAbTests");
    // The flag is raised after the draw: if Draw throws, nothing is marked and the next start
    // draws again. An empty list raises it too, so entries passed on a later start are not drawn
    // for that installation.
    AbTestGroups::Draw(entries, saveData.testGroupValues);
    saveData.testGroupAssigned = true;
    Save();
}

void SystemService::Save() {
    record.Save();
}

// The caller's name is passed along so that a failure can name the public call that came too
// early.
SystemService::SaveData& SystemService::RequireRecord(const char* caller) {
    return record.Require(caller);
}

const SystemService::SaveData& SystemService::RequireRecord(const char* caller) const {
    return record.Require(caller);
}

// --- level hooks ---

void SystemService::OnLevelStart() {
    const SaveData& data = RequireRecord("OnLevelStart");
    // Clock, frame count and play time are handed over here and again in SendLevelResult, so both
    // ends of a level are read on the same three scales.
    levelAnalytics.Start(*firebase, Now(), Engine::Time::frameCount(), data.totalPlayTime);
}

void SystemService::OnLevelEnd() {
    SendLevelResult(true);
}

void SystemService::OnLevelFail() {
    SendLevelResult(false);
}

void SystemService::SendLevelResult(bool cleared) {
    // The name follows the public hook the game called, not this shared helper.
    SaveData& data = RequireRecord(cleared ? "OnLevelEnd" : "OnLevelFail");
    const double avgFrameTime = levelAnalytics.End(*firebase, cleared, Now(),
                                                   Engine::Time::frameCount(), data.totalPlayTime);
    // The play time grows every frame; each level's end brings it to storage.
    Save();
    // The tuner works from the average frame time of the level just ended and may alter the
    // record, hence a second write when it reports a change. The first write has already stored
    // the play time either way.
    if (resolution.TryChangeResolution(resolutionSettings, avgFrameTime, data)) Save();
}

int SystemService::ScreenWidth() const {
    return resolution.ScreenWidth();
}

int SystemService::ScreenHeight() const {
    return resolution.ScreenHeight();
}

float SystemService::ScreenDpi() const {
    return resolution.ScreenDpi();
}

// --- per frame and pause ---

void SystemService::Update() {
    // Time under an ad is not play time. The delta is unscaled, so a game slowed or stopped
    // through its time scale still counts. With a maximum step of 0.1 s, a 5 s hitch adds 0.1 and
    // a normal 0.016 s frame adds 0.016.
    if (record.Loaded() && !AdPlaying()) {
        // Capped, so a long hitch (or the frame after a pause) adds at most one step.
        record.Require("Update").totalPlayTime +=
            std::min(Engine::Time::unscaledDeltaTime(), Engine::Time::maximumDeltaTime());
    }
    if (AdService* ads = adService.Get()) ads->ManualUpdate();
    // Once a run, the player hears that progress is not reaching storage (the log has why).
    if (record.Loaded() && !progressNoticeShown && Engine::PlayerPrefs::IsOpen() &&
        Engine::PlayerPrefs::Store().unsaved()) {
        // Set before the notice is built, because the store may stay unsaved for many frames and
        // each would otherwise add another notice. It also means that a missing canvas uses up the
        // one attempt.
        progressNoticeShown = true;
        ShowProgressNotice();
    }
}

void SystemService::OnApplicationPause(bool paused) {
    // A paused application may never come back: keep the play time so far.
    if (paused && !levelAnalytics.Suspended() && record.Loaded()) Save();
    // Told of pauses and resumes alike. It must stay below the save test, which reads Suspended as
    // it was before this call.
    levelAnalytics.Pause(paused, Now());
}

// Also runs for a service that was never started: no record is loaded then, so nothing is saved,
// and the gateway pointer passed on is null.
void SystemService::OnDestroy() {
    // A destroyed service reports nothing more, even while its memory waits for the frame end.
    logSubscription.Dispose();
    // The application quits (or the scene goes): the play time so far is kept.
    if (record.Loaded() && Engine::PlayerPrefs::IsOpen()) Save();
    // The ad service may outlive us; the gateway it reports revenue to goes with us.
    if (AdService* ads = adService.Get()) ads->ForgetFirebase(firebase.get());
}

// --- ads and review ---

Engine::Routine SystemService::CoShowInterstitial() {
    // The routine can outlast the component, so it keeps a Ref to test after the wait.
    const Engine::Ref<SystemService> self(this);
    const SaveData& data = RequireRecord("CoShowInterstitial");
    // The default threshold of 2400 seconds is 40 minutes of counted play, which leaves out time
    // under ads.
    if (AdPacing::ReviewDue(data, reviewRequestTimeInSeconds)) {
        // This opportunity goes to the store review; LastAdShown keeps its last value.
        co_yield StoreReview::CoRequestReview();
        // With the service gone, its members must not be touched, so the request goes unrecorded.
        if (!self) co_return;
        // The record is fetched afresh after the wait and marked whatever the outcome, because the
        // review routine does not report one. An application killed during the wait has nothing
        // marked and will offer the review again.
        AdPacing::ReviewRequested(RequireRecord("CoShowInterstitial"));
        Save();
        co_return;
    }
    // Without an ad service the routine ends at once, so a caller waiting on it is not held up.
    if (AdService* ads = adService.Get()) co_yield ads->CoShowInterstitial();
}

Engine::Routine SystemService::CoShowRewarded() {
    if (AdService* ads = adService.Get()) co_yield ads->CoShowRewarded();
}

void SystemService::LoadRewarded() {
    if (AdService* ads = adService.Get()) ads->LoadRewarded();
}

void SystemService::OnInterstitialAdEnd() {
    // AdPacing changes the record in memory; without the Save below, the change would wait for the
    // next level end, pause or other save.
    AdPacing::InterstitialFinished(RequireRecord("OnInterstitialAdEnd"));
    Save();
}

void SystemService::OnRewardedAdEnd() {
    AdPacing::RewardedFinished(RequireRecord("OnRewardedAdEnd"));
    Save();
}

void SystemService::ShowMediationDebugger() {
    if (AdService* ads = adService.Get()) ads->ShowMediationDebugger();
}

// A missing ad service reads as no ad playing, so Update keeps counting. The four queries below
// answer false in the same case.
bool SystemService::AdPlaying() const {
    const AdService* ads = adService.Get();
    return ads && ads->Playing();
}

bool SystemService::LastAdShown() const {
    const AdService* ads = adService.Get();
    return ads && ads->LastAdShown();
}

bool SystemService::LastRewardedReceived() const {
    const AdService* ads = adService.Get();
    return ads && ads->LastRewardedReceived();
}

bool SystemService::InterstitialReady() const {
    const AdService* ads = adService.Get();
    return ads && ads->InterstitialReady();
}

bool SystemService::RewardedReady() const {
    const AdService* ads = adService.Get();
    return ads && ads->RewardedReady();
}

// --- consent ---

Engine::Routine SystemService::CoShowGdprDialog() {
    const Engine::Ref<SystemService> self(this);
    const auto dialogTemplate =
        Engine::Resources::Load<Engine::GameObjectTemplate>(GdprDialogTemplate);
    if (!dialogTemplate) {
        Engine::Debug::LogError(
            fmt::format("SystemService: no consent dialog template at {}", GdprDialogTemplate));
        co_return;
    }
    Engine::GameObject& instance = Engine::Instantiate(*dialogTemplate, canvasTransform.Get());
    // The plain reference and the dialog pointer may dangle after the wait; this Ref is what can
    // still be asked.
    const Engine::Ref<Engine::GameObject> dialogObject(&instance);
    GdprDialog* dialog = instance.GetComponent<GdprDialog>();
    if (!dialog) {
        Engine::Debug::LogError(
            fmt::format("SystemService: {} has no GdprDialog", GdprDialogTemplate));
        // Removed again, so that a screen with nothing to accept is not left over the game.
        Engine::Destroy(instance);
        co_return;
    }
    dialog->ShowBlackScreen();
    // Run on the dialog itself, so the wait ends (unaccepted) if someone destroys it.
    co_yield dialog->StartCoroutine(dialog->CoShow());
    // If someone else destroyed the dialog, the player has not accepted, and no event is sent.
    if (!self || !dialogObject) co_return;
    Engine::Destroy(*dialogObject.Get());
    // Uses the gateway, so ManualStart must have run before the dialog is shown.
    LevelAnalytics::Send(*firebase, "vt_gdpr_accept", {});
}

// --- overlays and debug menu ---

void SystemService::ShowDebugMenu() {
    // Built on first use and kept. If the menu is destroyed with its canvas, the Ref turns empty
    // and the next request builds a new one.
    if (!debugMenu) {
        if (!debugMenuTemplate) {
            Engine::Debug::LogError("SystemService: no debug menu template set");
            return;
        }
        Engine::GameObject& instance =
            Engine::Instantiate(*debugMenuTemplate, canvasTransform.Get());
        DebugMenuBase* menu = instance.GetComponent<DebugMenuBase>();
        if (!menu) {
            Engine::Debug::LogError(
                fmt::format("SystemService: debug menu template {} has no DebugMenuBase",
                            debugMenuTemplate->file()));
            Engine::Destroy(instance);
            return;
        }
        // Stored once the component is known to be there, so a failed attempt leaves the Ref empty
        // and can be repeated. The menu's ManualStart runs once per instance, Show on each
        // request.
        debugMenu = menu;
        menu->ManualStart(this);
    }
    debugMenu->Show();
}

void SystemService::ShowProgressNotice() {
    Engine::Transform* canvas = canvasTransform.Get();
    if (!canvas) return;
    Engine::GameObject& notice = gameObject().world().CreateGameObject("ProgressNotice", canvas);
    Engine::RectTransform& band = Engine::RectTransform::Of(notice);
    // Anchored to both top corners, the band is as wide as the canvas plus a size delta of 0. With
    // its pivot on the top edge, a height of 150 and an offset of -40, it covers 40 to 190 units
    // below the top.
    band.SetAnchorMin({0, 1});
    band.SetAnchorMax({1, 1});
    band.SetPivot({0.5f, 1});
    band.SetSizeDelta({0, 150});
    band.SetAnchoredPosition({0, -40});
    notice.AddComponent<Engine::Image>().SetColor(Engine::Color(0, 0, 0, 0.7f));
    Engine::GameObject& label = gameObject().world().CreateGameObject("Text", &notice.transform());
    Engine::RectTransform& labelRect = Engine::RectTransform::Of(label);
    labelRect.SetAnchorMin({0, 0});
    labelRect.SetAnchorMax({1, 1});
    // The label stretches over the band less 40 units of width: a 1080 wide band leaves 1040 for
    // text.
    labelRect.SetSizeDelta({-40, 0});
    Engine::Text& text = label.AddComponent<Engine::Text>();
    text.SetText(
        "Progress is not being saved: storage cannot be written.\nIt is tried again at the next "
        "start.");
    text.SetFontSize(30);
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    text.SetColor(Engine::Color(1, 1, 1, 1));
    progressNotice = &notice;
    StartCoroutine(CoHideProgressNotice());
}

Engine::Routine SystemService::CoHideProgressNotice() {
    // Real time, so a stopped or slowed game does not hold the notice on screen.
    co_yield Engine::WaitForSecondsRealtime{ProgressNoticeSeconds};
    // The canvas may have gone during the wait and taken the notice with it.
    if (Engine::GameObject* notice = progressNotice.Get()) Engine::Destroy(*notice);
}

void SystemService::SetEnableFpsView(bool enabled) {
    if (!enabled) {
        // Hiding keeps the overlay for the next enable, and switching off one that was never made
        // creates nothing.
        if (FpsView* view = fpsView.Get()) view->Hide();
        return;
    }
    if (!fpsView) {
        const auto overlayTemplate =
            Engine::Resources::Load<Engine::GameObjectTemplate>(FpsView::TemplatePath);
        if (!overlayTemplate) {
            Engine::Debug::LogError(fmt::format(
                "SystemService: no frame-rate overlay template at {}", FpsView::TemplatePath));
            return;
        }
        Engine::GameObject& instance = Engine::Instantiate(*overlayTemplate, canvasTransform.Get());
        FpsView* view = instance.GetComponent<FpsView>();
        if (!view) {
            Engine::Debug::LogError(
                fmt::format("SystemService: {} has no FpsView", FpsView::TemplatePath));
            Engine::Destroy(instance);
            return;
        }
        // Kept after the component check, so a bad template is tried afresh on the next enable.
        fpsView = view;
    }
    fpsView->Show(this);
}

// --- vibration ---

bool SystemService::HasVibrator() const {
    // Asks about the device, not the player's switch, and needs no record. The namespace is
    // spelled out because the class's own Vibrator() hides the type name here.
    return HyperCasual::Vibrator::Instance().Enabled();
}

bool SystemService::VibrationEnabled() const {
    return RequireRecord("VibrationEnabled").vibrationEnabled;
}

void SystemService::SetEnableVibration(bool enabled) {
    RequireRecord("SetEnableVibration").vibrationEnabled = enabled;
    Save();
}

bool SystemService::SoundEnabled() const {
    return RequireRecord("SoundEnabled").soundEnabled;
}

void SystemService::SetEnableSound(bool on) {
    RequireRecord("SetEnableSound").soundEnabled = on;
    Save();
    // The choice is stored before this test, so it still takes effect on a later start that has a
    // sound service. ApplySound itself stays silent about a missing one.
    if (!soundManager)
        Engine::Debug::LogWarning(
            "SystemService: no sound service set; the sound switch mutes nothing");
    ApplySound();
}

// Shared by start-up and the switch. The mute is the inverse of the stored value: soundEnabled
// false gives SetMuted(true).
void SystemService::ApplySound() {
    if (Vortil::SoundManager* sound = soundManager.Get())
        sound->SetMuted(!RequireRecord("ApplySound").soundEnabled);
}

void SystemService::VibrateWeak() {
    // The player's switch is enforced here, so callers need not test it first.
    if (RequireRecord("VibrateWeak").vibrationEnabled)
        HyperCasual::Vibrator::Instance().VibrateWeak();
}

void SystemService::VibrateStrong() {
    if (RequireRecord("VibrateStrong").vibrationEnabled)
        HyperCasual::Vibrator::Instance().VibrateStrong();
}

// --- A/B groups ---

std::optional<std::string> SystemService::GetTestGroupRawValue(int index) const {
    // Get is used here instead of Require, so asking before ManualStart yields no value, or the
    // caller's default in the typed getters below, and does not throw.
    const SaveData* saveData = record.Get();
    if (!saveData) return std::nullopt;
    return AbTestGroups::RawValue(saveData->testGroupValues, index);
}

std::optional<std::string> SystemService::GetTestGroupStringValue(
    int index, std::string_view prefix, std::optional<std::string> defaultValue) const {
    const SaveData* saveData = record.Get();
    if (!saveData) return defaultValue;
    return AbTestGroups::StringValue(saveData->testGroupValues, index, prefix,
                                     std::move(defaultValue));
}

bool SystemService::GetTestGroupBoolValue(int index, std::string_view prefix,
                                          bool defaultValue) const {
    const SaveData* saveData = record.Get();
    if (!saveData) return defaultValue;
    return AbTestGroups::BoolValue(saveData->testGroupValues, index, prefix, defaultValue);
}

int SystemService::GetTestGroupIntValue(int index, std::string_view prefix,
                                        int defaultValue) const {
    const SaveData* saveData = record.Get();
    if (!saveData) return defaultValue;
    return AbTestGroups::IntValue(saveData->testGroupValues, index, prefix, defaultValue);
}

float SystemService::GetTestGroupFloatValue(int index, std::string_view prefix,
                                            float defaultValue) const {
    const SaveData* saveData = record.Get();
    if (!saveData) return defaultValue;
    return AbTestGroups::FloatValue(saveData->testGroupValues, index, prefix, defaultValue);
}

// --- exception reporting ---

void SystemService::OnLogReceived(const std::string& logString, const std::string& stackTrace,
                                  Engine::LogType type) {
    // Errors and warnings, including the ones this class logs itself, stay out of analytics.
    if (type == Engine::LogType::Exception) OnException(logString, stackTrace);
}

void SystemService::OnException(const std::string& logString, const std::string& stackTrace) {
    // The gateway is present whenever this runs: the subscription is made after it and disposed in
    // OnDestroy, before the gateway is destroyed.
    LevelAnalytics::ReportException(*firebase, logString, stackTrace);
}

}  // namespace Vortil::HyperCasual
