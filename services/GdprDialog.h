// The consent dialog: a black screen behind it, a privacy-policy button that opens the
// policy page in the browser, and an accept button. CoShow waits until the player
// accepts; the system service then destroys the dialog and reports the consent.
#pragma once

#include <string>

#include "engine/async/Routine.h"
#include "engine/events/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Vortil {

class GdprDialog : public Engine::Component {
public:
    // Settings (template data).
    Engine::Ref<Engine::Image> blackScreen;
    // The policy page; opened only as an http or https address.
    std::string privacyPolicyUrl;
    // The dialog's buttons, wired to the handlers below when the dialog is created.
    Engine::Ref<Engine::Button> privacyPolicyButton;
    Engine::Ref<Engine::Button> acceptButton;

    void ShowBlackScreen();
    // Waits frame by frame until the player has accepted.
    Engine::Routine CoShow();

    void OnClickGdprPrivacyPolicy();
    void OnClickGdprAccept();

    bool Accepted() const { return accepted; }

protected:
    void Awake() override;

private:
    bool accepted = false;
};

}  // namespace Vortil
