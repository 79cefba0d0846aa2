/*
 * Shows whether a rewarded offer can be taken and passes a press on to its owner. ManualStart
 * stores the callback and the normal colours, ManualUpdate then switches between those and the
 * inactive tint, and OnPointerDown relies on the loading state left by the latest update.
 */
#include "services/RewardButton.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "sound/SoundManager.h"

namespace Vortil::HyperCasual {

// Call it while the images show their normal colours, since these are what ManualUpdate later
// restores. An empty `textOverride` keeps the label, and `free` being false does not bring back an
// icon hidden earlier.
void RewardButton::ManualStart(std::function<void()> onDown_, bool free,
                               const std::string& textOverride) {
    onDown = std::move(onDown_);
    pressed = false;
    if (free)
        if (auto* icon = movieIcon.Get()) icon->gameObject().SetActive(false);
    if (!textOverride.empty())
        if (auto* label = text.Get()) label->SetText(textOverride);
    if (auto* icon = movieIcon.Get()) originalMovieIconColor = icon->color();
    if (auto* base = baseImage.Get()) originalBaseColor = base->color();
}

// The widgets are optional, so each is checked before use. A deltaTime of 0.02 turns the spinner
// by 7.2 degrees.
void RewardButton::ManualUpdate(bool rewardedReady, float deltaTime) {
    loading = !rewardedReady;
    auto* base = baseImage.Get();
    auto* icon = movieIcon.Get();
    auto* spinner = loadingIcon.Get();
    if (loading || pressed) {
        if (base) base->SetColor(inactiveColorTint);
        if (icon) icon->SetColor(inactiveColorTint);
        if (!spinner) return;
        if (pressed) {
            spinner->gameObject().SetActive(false);
        } else {
            spinner->gameObject().SetActive(true);
            // One turn per second about its own z axis.
            spinner->transform().Rotate(Engine::Vector3(0, 0, 360 * deltaTime));
        }
    } else {
        if (base) base->SetColor(originalBaseColor);
        if (icon) icon->SetColor(originalMovieIconColor);
        if (spinner) spinner->gameObject().SetActive(false);
    }
}

void RewardButton::Reset() {
    pressed = false;
}

// `loading` starts false, so presses are accepted until the first ManualUpdate says otherwise.
void RewardButton::OnPointerDown(Engine::PointerEventData&) {
    if (pressed || loading) return;
    if (!gameObject().activeInHierarchy()) return;
    if (!soundName.empty()) {
        if (auto* sound = SoundManager::Instance())
            sound->PlaySe(soundName);
        else
            Engine::Debug::LogWarning("RewardButton: no sound service for " + soundName);
    }
    // Runs even when the sound service is absent; an empty std::function would throw if called.
    if (onDown) onDown();
}

void RewardButton::OnPointerUp(Engine::PointerEventData&) {}

}  // namespace Vortil::HyperCasual
