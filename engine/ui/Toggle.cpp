/*
 * Flips a flag on a left click and passes the change through Set, which updates the graphic before
 * notifying, so subscribers see both in agreement.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

Graphic* Toggle::graphic() const {
    return graphic_.Get();
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    // Loading writes isOn_ and graphic_ straight into the fields without going through Set, so the
    // graphic is matched to the flag here.
    UpdateGraphic();
}

void Toggle::Set(bool on, bool notify) {
    // Setting the current value again neither notifies nor touches the graphic.
    if (isOn_ == on) return;
    isOn_ = on;
    UpdateGraphic();
    if (notify) onValueChanged_.OnNext(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic()) g->SetEnabled(isOn_);
}

}  // namespace Engine
