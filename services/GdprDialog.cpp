/*
 * Turns the accept button's click into a flag that a waiting routine polls. Awake wires both
 * buttons; CoShow then yields once per check until OnClickGdprAccept has set the flag, which is
 * never cleared again.
 */
#include "services/GdprDialog.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/scene/GameObject.h"

namespace Vortil {

void GdprDialog::Awake() {
    // The screen starts hidden, so ShowBlackScreen has an effect only after Awake.
    if (auto* screen = blackScreen.Get()) screen->gameObject().SetActive(false);
    if (auto* b = privacyPolicyButton.Get())
        b->onClick().Subscribe([this] { OnClickGdprPrivacyPolicy(); }).AddTo(*this);
    if (auto* b = acceptButton.Get())
        b->onClick().Subscribe([this] { OnClickGdprAccept(); }).AddTo(*this);
}

void GdprDialog::ShowBlackScreen() {
    if (auto* screen = blackScreen.Get()) screen->gameObject().SetActive(true);
}

// The flag is tested before the first yield, so a dialog already accepted finishes without waiting
// a frame.
Engine::Routine GdprDialog::CoShow() {
    while (!accepted) co_yield nullptr;
}

void GdprDialog::OnClickGdprPrivacyPolicy() {
    Engine::Debug::Log("OnClickGdprPrivacyPolicy");
    if (privacyPolicyUrl.empty()) {
        Engine::Debug::LogError("GdprDialog: no privacy-policy address is set");
        return;
    }
    // OpenURL takes http and https addresses only and reports anything else.
    Engine::Application::OpenURL(privacyPolicyUrl);
}

void GdprDialog::OnClickGdprAccept() {
    Engine::Debug::Log("OnClickGdprAccept");
    accepted = true;
}

}  // namespace Vortil
