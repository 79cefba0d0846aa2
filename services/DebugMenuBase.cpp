/*
 * Fills and wires a panel of debug text and controls, checking each reference before use so that
 * an unset one is skipped. ManualStart comes first: it stores the service that the handlers and
 * the resolution line read, and leaves the panel hidden. The test groups are read once there,
 * while the version text is rebuilt on each Show. The resolution line is refreshed by both Show
 * and Update.
 */
#include "services/DebugMenuBase.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/scene/Time.h"
#include "services/SystemService.h"

namespace Vortil {

namespace {
// The build's version text without the file's line end; nothing when the resource is
// missing or unreadable.
std::string BuildVersionText() {
    // A standard exception from loading is logged and becomes an empty string, so Show still fills
    // in the other version lines.
    try {
        if (auto asset =
                Engine::Resources::Load<Engine::TextAsset>(DebugMenuBase::BuildVersionResource)) {
            // A text ending in "\r\n" loses both characters; line ends further inside stay.
            std::string text = asset->text();
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            return text;
        }
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    return {};
}
}  // namespace

void DebugMenuBase::ManualStart(HyperCasual::SystemService* systemService_) {
    systemService = systemService_;

    if (auto* toggle = fpsToggle.Get()) {
        // Puts the switch to off without raising its change event, so the service's overlay
        // setting is not touched here.
        toggle->SetIsOnWithoutNotify(false);
        // The lambda holds a bare `this`, so AddTo ties the subscription to this component.
        toggle->onValueChanged().Subscribe([this](bool on) { OnToggleFpsView(on); }).AddTo(*this);
    }
    if (auto* button = mediationDebuggerButton.Get())
        button->onClick().Subscribe([this] { OnClickMediationDebugger(); }).AddTo(*this);
    if (auto* button = closeButton.Get())
        button->onClick().Subscribe([this] { OnClickClose(); }).AddTo(*this);

    if (auto* label = testGroupText.Get()) {
        std::string lines;
        // Indexes 0 to 5 give one line each; a group without a value still gets its line, such as
        // "3: ".
        for (int i = 0; i < 6; ++i) {
            const auto value =
                systemService_ ? systemService_->GetTestGroupRawValue(i) : std::nullopt;
            lines += fmt::format("{}: {}\n", i, value.value_or(""));
        }
        label->SetText(std::move(lines));
    }
    Hide();
}

void DebugMenuBase::Show() {
    if (auto* root = visibleRoot.Get()) root->SetActive(true);
    if (auto* label = versionsText.Get()) {
        label->SetText("app: " + Engine::Application::version() + "\n" + "build: " +
                       BuildVersionText() + "\n" + "engine: Inkblade " + INKBLADE_VERSION + "\n");
    }
    UpdateResolutionText();
}

void DebugMenuBase::Hide() {
    if (auto* root = visibleRoot.Get()) root->SetActive(false);
}

void DebugMenuBase::OnClickMediationDebugger() {
    if (auto* service = systemService.Get()) service->ShowMediationDebugger();
    Engine::Debug::Log("Show MediationDebugger");
}

void DebugMenuBase::OnClickClose() {
    Hide();
}

void DebugMenuBase::OnToggleFpsView(bool on) {
    if (auto* service = systemService.Get()) service->SetEnableFpsView(on);
}

void DebugMenuBase::Update() {
    // Frames 64 and 128 refresh the line, the frames between them do not.
    if (Engine::Time::frameCount() % 64 == 0) UpdateResolutionText();
}

void DebugMenuBase::UpdateResolutionText() {
    auto* label = resolutionText.Get();
    auto* service = systemService.Get();
    // With either one missing, the label keeps the text it had.
    if (!label || !service) return;
    label->SetText(fmt::format("{} x {} dpi={}", service->ScreenWidth(), service->ScreenHeight(),
                               service->ScreenDpi()));
}

}  // namespace Vortil
