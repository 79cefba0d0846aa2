/*
 * Binds the names used in scenes and templates to the members of the services' components, one
 * registration chain per type, and finishes with the ad-key provider. Components read these
 * settings when they run, so registration has to come before any of them is loaded.
 */
#include "services/ServicesUiTypes.h"

#include "engine/render/Camera.h"
#include "engine/resources/ComponentRegistry.h"
#include "services/AdKeysXXX.h"
#include "services/AdService.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/FullScreenInputHandler.h"
#include "services/GdprDialog.h"
#include "services/HiddenCommand.h"
#include "services/LevelComplete.h"
#include "services/RewardButton.h"
#include "services/ScalabilityAdWrapper.h"
#include "services/VibrationButton.h"

namespace Vortil {

// The component types are spread over Vortil and Vortil::HyperCasual, hence the using directive
// that lets both be named plainly.
void RegisterServicesUiTypes() {
    using R = Engine::ComponentRegistry;
    using namespace HyperCasual;

    // The type that the `adService` setting of SystemService refers to.
    R::Register<AdService>("AdService")
        .Field("emergencyNextButtonWaitTime", &AdService::emergencyNextButtonWaitTime)
        .Field("checkLoadStateInterval", &AdService::checkLoadStateInterval)
        .Field("emergencyNextButton", &AdService::emergencyNextButton);
    // Only the inputs are listed. The keys and completion flags are worked out in the component's
    // Start, which also replaces the `onMatch` of the command referenced here.
    R::Register<ScalabilityAdWrapper>("ScalabilityAdWrapper")
        .Field("hiddenCommand", &ScalabilityAdWrapper::hiddenCommand)
        .Field("bannerEnabled", &ScalabilityAdWrapper::bannerEnabled);
    R::Register<VibrationButton>("VibrationButton")
        .Field("root", &VibrationButton::root)
        .Field("button", &VibrationButton::button)
        .Field("iconImage", &VibrationButton::iconImage)
        .Field("onSprite", &VibrationButton::onSprite)
        .Field("offSprite", &VibrationButton::offSprite);
    R::Register<GdprDialog>("GdprDialog")
        .Field("blackScreen", &GdprDialog::blackScreen)
        .Field("privacyPolicyUrl", &GdprDialog::privacyPolicyUrl)
        .Field("privacyPolicyButton", &GdprDialog::privacyPolicyButton)
        .Field("acceptButton", &GdprDialog::acceptButton);
    R::Register<DebugMenuBase>("DebugMenuBase")
        .Field("visibleRoot", &DebugMenuBase::visibleRoot)
        .Field("versionsText", &DebugMenuBase::versionsText)
        .Field("resolutionText", &DebugMenuBase::resolutionText)
        .Field("testGroupText", &DebugMenuBase::testGroupText)
        .Field("fpsToggle", &DebugMenuBase::fpsToggle)
        .Field("mediationDebuggerButton", &DebugMenuBase::mediationDebuggerButton)
        .Field("closeButton", &DebugMenuBase::closeButton);
    // Field names belong to their type, so `text` can appear both here and under RewardButton.
    R::Register<FpsView>("FpsView")
        .Field("text", &FpsView::text)
        .Field("spikePower", &FpsView::spikePower)
        .Field("interpolation", &FpsView::interpolation)
        .Field("phases", &FpsView::phases);
    // Both SystemService and ScalabilityAdWrapper have a `hiddenCommand` setting that refers to a
    // component of this type.
    R::Register<HiddenCommand>("HiddenCommand")
        .Field("camera", &HiddenCommand::camera)
        .Field("password", &HiddenCommand::password);
    R::Register<FullScreenInputHandler>("FullScreenInputHandler")
        .Field("attachedCamera", &FullScreenInputHandler::attachedCamera)
        .Field("receiver", &FullScreenInputHandler::receiver)
        .Field("distanceFromCamera", &FullScreenInputHandler::distanceFromCamera);
    // The image and text references may stay unset, as the button tests each before use, and an
    // empty `soundName` makes it silent. `inactiveColorTint` starts as white, so a visible tint
    // has to come from the scene.
    R::Register<RewardButton>("RewardButton")
        .Field("soundName", &RewardButton::soundName)
        .Field("inactiveColorTint", &RewardButton::inactiveColorTint)
        .Field("baseImage", &RewardButton::baseImage)
        .Field("movieIcon", &RewardButton::movieIcon)
        .Field("loadingIcon", &RewardButton::loadingIcon)
        .Field("text", &RewardButton::text);
    R::Register<LevelComplete>("LevelComplete").Field("image", &LevelComplete::image);

    // Has to be done before a ScalabilityAdWrapper starts, because its Start obtains the keys
    // through AdKeys::Instantiate.
    AdKeysXXX::Register();
}

}  // namespace Vortil
