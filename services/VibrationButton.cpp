/*
 * Keeps an on/off flag in step with clicks, sprite and callback. ManunalStart drops the earlier
 * click subscription before subscribing again, so starting twice does not flip twice per click.
 */
#include "services/VibrationButton.h"

#include <utility>

#include "engine/math/Vector3.h"

namespace Vortil::HyperCasual {

void VibrationButton::ManunalStart(bool initialState, bool visible,
                                   std::function<void(bool)> onChange_) {
    click.Dispose();
    if (auto* b = button.Get()) click = b->onClick().Subscribe([this] { OnClick(); });
    on = initialState;
    if (auto* r = root.Get())
        r->SetLocalScale(visible ? Engine::Vector3::one : Engine::Vector3::zero);
    onChange = std::move(onChange_);
    UpdateView();
}

void VibrationButton::OnClick() {
    on = !on;
    UpdateView();
    // Runs last, so a callback that reads On() gets the new state.
    if (onChange) onChange(on);
}

void VibrationButton::UpdateView() {
    if (auto* icon = iconImage.Get()) icon->SetSprite(on ? onSprite : offSprite);
}

}  // namespace Vortil::HyperCasual
