/*
 * Passes left-button clicks on to onClick subscribers, testing activity and interactability when
 * the click arrives.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.OnNext();
}

}  // namespace Engine
