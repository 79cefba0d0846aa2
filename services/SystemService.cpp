#include "services/SystemService.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "analytics/WholeFile.h"
#include "clients/ClientRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/AbTestGroups.h"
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
constexpr std::size_t MaxTracePieces = 8;

// ISO 8601 in UTC, to the second: "2024-05-01T12:34:56Z".
std::string FormatUtc(SystemService::WallClock::time_point when) {
    const std::time_t seconds = SystemService::WallClock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The trace split at line feeds into at most `maxPieces` non-empty pieces; the last
// piece keeps the rest of the trace, line feeds included.
std::vector<std::string> SplitTrace(const std::string& trace, std::size_t maxPieces) {
    std::vector<std::string> pieces;
    std::size_t pos = 0;
    while (pieces.size() < maxPieces) {
        while (pos < trace.size() && trace[pos] == '\n') ++pos;
        if (pos >= trace.size()) break;
        if (pieces.size() + 1 == maxPieces) {
            pieces.push_back(trace.substr(pos));
            break;
        }
        std::size_t end = trace.find('\n', pos);
        if (end == std::string::npos) end = trace.size();
        pieces.push_back(trace.substr(pos, end - pos));
        pos = end;
    }
    return pieces;
}

int RoundUp(float pixels) {
    return static_cast<int>(std::ceil(pixels));
}

}  // namespace

SystemService::SystemService() = default;

SystemService::~SystemService() = default;

// --- start-up ---

void SystemService::ManualStart(std::span<const AbTestEntry> abTestEntries,
                                std::function<void()> onTestGroupAssign) {
    if (started) throw std::logic_error("SystemService::ManualStart: already started");
    started = true;

    // 1. The physical screen, read once.
    physicalWidth = Engine::Screen::width();
    physicalHeight = Engine::Screen::height();
    physicalDpi = Engine::Screen::dpi();

    // 2. The hidden tap code opens the debug menu.
    if (HiddenCommand* command = hiddenCommand.Get()) {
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
    fileWriter = std::make_unique<FileWriter>();
    firebase = std::make_unique<FirebaseWrapper>(*fileWriter, Clients::ClientRegistry::Analytics());

    // 4.–6. The save record, or a fresh one on a first start.
    const std::string stored = Engine::PlayerPrefs::GetString(SaveDataKey);
    Engine::Debug::Log(stored);
    std::optional<SaveData> loaded;
    std::vector<std::string> repaired;
    if (!stored.empty()) {
        try {
            loaded = SaveData::FromJson(stored, &repaired);
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);  // the next save replaces the stored text
        }
    }
    const float defaultDpi = resolutionSettings.defaultUrpDpi;
    if (loaded) {
        for (std::string& member : loaded->Verify(defaultDpi))
            if (std::find(repaired.begin(), repaired.end(), member) == repaired.end())
                repaired.push_back(std::move(member));
        // One bad member costs only itself: the others are kept.
        if (!repaired.empty())
            Engine::Debug::LogWarning(fmt::format(
                "SystemService: stored record had members of the wrong type or out of range; "
                "repaired to their initial values: {}",
                fmt::join(repaired, ", ")));
        saveData = std::move(loaded);
    } else {
        // Not saved here: a new record always reaches storage with the A/B step below.
        saveData.emplace(defaultDpi);
        saveData->firstOpenTime = FormatUtc(Now());
    }

    // 7. The saved density and anti-aliasing; the density actually used replaces it.
    const float used = UpdateResolution(saveData->urpDpi, saveData->msaa);
    if (used != saveData->urpDpi) {
        saveData->urpDpi = used;
        Save();
    }

    // The player's sound switch, remembered across runs.
    ApplySound();

    // 8. A/B groups, once per installation.
    if (!saveData->testGroupAssigned) {
        InitializeAbTests(abTestEntries);
        if (onTestGroupAssign) onTestGroupAssign();
    }

    // 9. Logged exceptions go to analytics.
    logSubscription = Engine::Debug::LogMessageReceived().Subscribe(
        [this](const Engine::LogMessage& m) { OnLogReceived(m.message, m.stackTrace, m.type); });

    // 10. The ad service, then analytics.
    StartCoroutine(CoStart());
}

Engine::Routine SystemService::CoStart() {
    bool isInChina = false;
    if (AdService* ads = adService.Get()) {
        co_yield ads->CoStart(this, firebase.get());
        if (AdService* after = adService.Get()) isInChina = after->IsInChina();
    } else {
        Engine::Debug::LogError("SystemService: no ad service set; analytics starts without it");
    }
    InitializeFirebase(isInChina);
}

void SystemService::InitializeFirebase(bool isInChina) {
    try {
        firebase->Initialize(false, isInChina);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    // Sent on every start, an empty set when no test was drawn: the queued events wait
    // for a set to have been given.
    try {
        firebase->SetUserProperty(AbTestGroups::UserProperties(saveData->testGroupValues));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void SystemService::InitializeAbTests(std::span<const AbTestEntry> entries) {
    AbTestGroups::Draw(entries, saveData->testGroupValues);
    saveData->testGroupAssigned = true;
    Save();
}

void SystemService::Save() {
    Engine::PlayerPrefs::SetString(SaveDataKey, RequireRecord("Save").ToJson());
    Engine::PlayerPrefs::Save();
}

SystemService::SaveData& SystemService::RequireRecord(const char* caller) {
    if (!saveData)
        throw std::logic_error(fmt::format("SystemService::{}: ManualStart has not run", caller));
    return *saveData;
}

const SystemService::SaveData& SystemService::RequireRecord(const char* caller) const {
    if (!saveData)
        throw std::logic_error(fmt::format("SystemService::{}: ManualStart has not run", caller));
    return *saveData;
}

void SystemService::SendEvent(EventType type, std::vector<Param> parameters) {
    try {
        firebase->AddEvent(type, std::move(parameters));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void SystemService::SendEvent(const char* customName, std::vector<Param> parameters) {
    try {
        firebase->AddEvent(std::string(customName), std::move(parameters));
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

// --- level hooks ---

void SystemService::OnLevelStart() {
    const SaveData& data = RequireRecord("OnLevelStart");
    levelStartTime = Now();
    levelStartFrame = Engine::Time::frameCount();
    SendEvent(EventType::LevelStart, {Param("total_play_time", data.totalPlayTime)});
}

void SystemService::OnLevelEnd() {
    SendLevelResult(true);
}

void SystemService::OnLevelFail() {
    SendLevelResult(false);
}

void SystemService::SendLevelResult(bool cleared) {
    const SaveData& data = RequireRecord(cleared ? "OnLevelEnd" : "OnLevelFail");
    // A level ended in its first frame gives 0 frames; the infinite or undefined figures
    // are logged, sent and acted on as they are.
    const double t = std::chrono::duration<double>(Now() - levelStartTime).count();
    const double frames = static_cast<double>(Engine::Time::frameCount() - levelStartFrame);
    const double avgFrameTime = t * 1000 / frames;
    Engine::Debug::Log(fmt::format("{}: t={:.3f} avgFrameTime={:.2f}",
                                   cleared ? "LevelEnd" : "LevelFail", t, avgFrameTime));
    std::vector<Param> parameters{Param("level_time", t), Param("avg_frame_time", t / frames),
                                  Param("total_play_time", data.totalPlayTime)};
    if (cleared)
        SendEvent(EventType::LevelEnd, std::move(parameters));
    else
        SendEvent("vt_level_fail", std::move(parameters));
    // The play time grows every frame; each level's end brings it to storage.
    Save();
    TryChangeResolution(avgFrameTime);
}

// --- resolution ---

float SystemService::UpdateResolution(float dpi, int msaa) {
    const ResolutionSettings::Plan plan =
        resolutionSettings.MakePlan(physicalWidth, physicalHeight, physicalDpi, dpi);
    renderScale = plan.renderScale;
    const std::shared_ptr<Engine::RenderPreset>& preset =
        resolutionSettings.urpAssets[static_cast<std::size_t>(plan.preset)];

    const float w = static_cast<float>(physicalWidth);
    const float h = static_cast<float>(physicalHeight);
    Engine::Debug::Log(fmt::format(
        "SetReso: physicalDpi={} settingDpi={} {}x{} scale={} shadow={} msaa={} index={}",
        physicalDpi, dpi, w, h, renderScale, preset->mainLightShadowmapResolution(), msaa,
        plan.loggedIndex));

    preset->SetMsaaSampleCount(msaa == 1 || msaa == 2 || msaa == 4 ? msaa : 1);
    Engine::Screen::SetResolution(RoundUp(w * renderScale), RoundUp(h * renderScale), true);
    // The display resolution already carries the scale; the preset draws at it as it is.
    preset->SetRenderScale(1);
    Engine::QualitySettings::SetActivePreset(preset);
    return physicalDpi * renderScale;
}

void SystemService::TryChangeResolution(double avgFrameTime) {
    SaveData& data = RequireRecord("TryChangeResolution");
    const ResolutionSettings::Step step =
        ResolutionSettings::NextStep(avgFrameTime, Engine::Screen::dpi(), data.urpDpi, data.msaa);
    Engine::Debug::Log(fmt::format("TryChangeReso: {:.2f} dpi: {} -> {} msaa: {} -> {}",
                                   1000.0 / avgFrameTime, data.urpDpi, step.dpi, data.msaa,
                                   step.msaa));
    if (step.dpi == data.urpDpi && step.msaa == data.msaa) return;
    data.urpDpi = UpdateResolution(step.dpi, step.msaa);  // after the caps
    data.msaa = step.msaa;
    Save();
}

int SystemService::ScreenWidth() const {
    return RoundUp(renderScale * static_cast<float>(physicalWidth));
}

int SystemService::ScreenHeight() const {
    return RoundUp(renderScale * static_cast<float>(physicalHeight));
}

float SystemService::ScreenDpi() const {
    return physicalDpi * renderScale;
}

// --- per frame and pause ---

void SystemService::Update() {
    if (saveData && !AdPlaying()) {
        // Capped, so a long hitch (or the frame after a pause) adds at most one step.
        saveData->totalPlayTime +=
            std::min(Engine::Time::unscaledDeltaTime(), Engine::Time::maximumDeltaTime());
    }
    if (AdService* ads = adService.Get()) ads->ManualUpdate();
    // Once a run, the player hears that progress is not reaching storage (the log has why).
    if (saveData && !progressNoticeShown && Engine::PlayerPrefs::IsOpen() &&
        Engine::PlayerPrefs::Store().unsaved()) {
        progressNoticeShown = true;
        ShowProgressNotice();
    }
}

void SystemService::OnApplicationPause(bool paused) {
    if (paused) {
        if (inSuspend) return;
        inSuspend = true;
        suspendStartTime = Now();
        // A paused application may never come back: keep the play time so far.
        if (saveData) Save();
    } else if (inSuspend) {
        // Time in the background does not count towards the level.
        inSuspend = false;
        levelStartTime += Now() - suspendStartTime;
    }
}

void SystemService::OnDestroy() {
    // A destroyed service reports nothing more, even while its memory waits for the frame end.
    logSubscription.Dispose();
    // The application quits (or the scene goes): the play time so far is kept.
    if (saveData && Engine::PlayerPrefs::IsOpen()) Save();
    // The ad service may outlive us; the gateway it reports revenue to goes with us.
    if (AdService* ads = adService.Get()) ads->ForgetFirebase(firebase.get());
}

// --- ads and review ---

Engine::Routine SystemService::CoShowInterstitial() {
    const Engine::Ref<SystemService> self(this);
    const SaveData& data = RequireRecord("CoShowInterstitial");
    if (!data.reviewRequested && data.totalPlayTime >= reviewRequestTimeInSeconds) {
        // This opportunity goes to the store review; LastAdShown keeps its last value.
        co_yield StoreReview::CoRequestReview();
        if (!self) co_return;
        saveData->reviewRequested = true;
        Save();
        co_return;
    }
    if (AdService* ads = adService.Get()) co_yield ads->CoShowInterstitial();
}

Engine::Routine SystemService::CoShowRewarded() {
    if (AdService* ads = adService.Get()) co_yield ads->CoShowRewarded();
}

void SystemService::LoadRewarded() {
    if (AdService* ads = adService.Get()) ads->LoadRewarded();
}

void SystemService::OnInterstitialAdEnd() {
    ++RequireRecord("OnInterstitialAdEnd").interstitialCount;
    Save();
}

void SystemService::OnRewardedAdEnd() {
    ++RequireRecord("OnRewardedAdEnd").rewardedCount;
    Save();
}

void SystemService::ShowMediationDebugger() {
    if (AdService* ads = adService.Get()) ads->ShowMediationDebugger();
}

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
    const Engine::Ref<Engine::GameObject> dialogObject(&instance);
    GdprDialog* dialog = instance.GetComponent<GdprDialog>();
    if (!dialog) {
        Engine::Debug::LogError(
            fmt::format("SystemService: {} has no GdprDialog", GdprDialogTemplate));
        Engine::Destroy(instance);
        co_return;
    }
    dialog->ShowBlackScreen();
    // Run on the dialog itself, so the wait ends (unaccepted) if someone destroys it.
    co_yield dialog->StartCoroutine(dialog->CoShow());
    if (!self || !dialogObject) co_return;
    Engine::Destroy(*dialogObject.Get());
    SendEvent("vt_gdpr_accept", {});
}

// --- overlays and debug menu ---

void SystemService::ShowDebugMenu() {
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
    co_yield Engine::WaitForSecondsRealtime{ProgressNoticeSeconds};
    if (Engine::GameObject* notice = progressNotice.Get()) Engine::Destroy(*notice);
}

void SystemService::SetEnableFpsView(bool enabled) {
    if (!enabled) {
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
        fpsView = view;
    }
    fpsView->Show(this);
}

// --- vibration ---

bool SystemService::HasVibrator() const {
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
    if (!soundManager)
        Engine::Debug::LogWarning(
            "SystemService: no sound service set; the sound switch mutes nothing");
    ApplySound();
}

void SystemService::ApplySound() {
    if (Vortil::SoundManager* sound = soundManager.Get()) sound->SetMuted(!saveData->soundEnabled);
}

void SystemService::VibrateWeak() {
    if (RequireRecord("VibrateWeak").vibrationEnabled)
        HyperCasual::Vibrator::Instance().VibrateWeak();
}

void SystemService::VibrateStrong() {
    if (RequireRecord("VibrateStrong").vibrationEnabled)
        HyperCasual::Vibrator::Instance().VibrateStrong();
}

// --- A/B groups ---

std::optional<std::string> SystemService::GetTestGroupRawValue(int index) const {
    if (!saveData) return std::nullopt;
    return AbTestGroups::RawValue(saveData->testGroupValues, index);
}

std::optional<std::string> SystemService::GetTestGroupStringValue(
    int index, std::string_view prefix, std::optional<std::string> defaultValue) const {
    if (!saveData) return defaultValue;
    return AbTestGroups::StringValue(saveData->testGroupValues, index, prefix,
                                     std::move(defaultValue));
}

bool SystemService::GetTestGroupBoolValue(int index, std::string_view prefix,
                                          bool defaultValue) const {
    if (!saveData) return defaultValue;
    return AbTestGroups::BoolValue(saveData->testGroupValues, index, prefix, defaultValue);
}

int SystemService::GetTestGroupIntValue(int index, std::string_view prefix,
                                        int defaultValue) const {
    if (!saveData) return defaultValue;
    return AbTestGroups::IntValue(saveData->testGroupValues, index, prefix, defaultValue);
}

float SystemService::GetTestGroupFloatValue(int index, std::string_view prefix,
                                            float defaultValue) const {
    if (!saveData) return defaultValue;
    return AbTestGroups::FloatValue(saveData->testGroupValues, index, prefix, defaultValue);
}

// --- exception reporting ---

void SystemService::OnLogReceived(const std::string& logString, const std::string& stackTrace,
                                  Engine::LogType type) {
    if (type == Engine::LogType::Exception) OnException(logString, stackTrace);
}

void SystemService::OnException(const std::string& logString, const std::string& stackTrace) {
    const std::vector<std::string> pieces = SplitTrace(stackTrace, MaxTracePieces);
    std::vector<Param> parameters;
    parameters.reserve(pieces.size() + 1);
    parameters.emplace_back("message", std::string_view(logString));
    std::string text = fmt::format("Send Error to Firebase: {}\n", logString);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string name = fmt::format("trace{}", i + 1);
        text += fmt::format("\t{}: {}\n", name, pieces[i]);
        parameters.emplace_back(std::move(name), std::string_view(pieces[i]));
    }
    // An error, not an exception, so it does not come back here.
    Engine::Debug::LogError(text);
    try {
        firebase->AddEvent(std::string("vt_exception"), std::move(parameters));
    } catch (const std::exception& e) {
        // Logged as an error: an exception entry would report this failure again.
        Engine::Debug::LogError(fmt::format("SystemService: vt_exception not sent: {}", e.what()));
    }
}

}  // namespace Vortil::HyperCasual
