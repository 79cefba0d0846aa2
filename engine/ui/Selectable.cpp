/*
 * Keeps two pointer flags, pressed and inside, and turns them with the interactable setting into
 * one state that picks the target graphic's tint. Setters and pointer handlers store their change
 * first and then call UpdateState, which recomputes the tint from scratch, so the order of events
 * does not matter to the colour. When the control lets go of a graphic or stops tinting it, the
 * tint goes back to white.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace Engine {

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    UpdateState();
}

Graphic* Selectable::targetGraphic() const {
    return targetGraphic_.Get();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep the last state's tint, since UpdateState touches the
    // current target alone.
    if (Graphic* old = targetGraphic_.Get(); old && old != graphic) old->SetTint(Color::white);
    targetGraphic_ = graphic;
    UpdateState();
}

void Selectable::SetTransition(Transition transition) {
    transition_ = transition;
    // UpdateState returns early for None, so the tint left by the previous transition has to be
    // cleared here.
    if (transition_ == Transition::None)
        if (Graphic* g = targetGraphic()) g->SetTint(Color::white);
    UpdateState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    UpdateState();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::AllowsInteraction(gameObject());
}

bool Selectable::IsPressed() const {
    return isActiveAndEnabled() && IsInteractable() && pointerDown_;
}

bool Selectable::IsHighlighted() const {
    return isActiveAndEnabled() && IsInteractable() && pointerInside_ && !pointerDown_;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the tests is the priority: disabled beats pressed, and pressed beats
    // highlighted. A control pressed and then left by the pointer stays Pressed, because the exit
    // clears pointerInside_ but not pointerDown_.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Recorded even while the control is not interactable; the state still reads Disabled until
    // interaction is allowed again.
    pointerDown_ = true;
    UpdateState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    UpdateState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateState();
}

void Selectable::Awake() {
    // A target already set, for instance from loaded data, takes precedence over the graphic on
    // the same object.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // Flags start clean, so a release or exit missed while disabled cannot leave the control
    // looking pressed or highlighted.
    pointerDown_ = pointerInside_ = false;
    UpdateState();
}

void Selectable::OnDisable() {
    pointerDown_ = pointerInside_ = false;
    // Set directly, because UpdateState does nothing for a control that is not active and enabled.
    if (Graphic* g = targetGraphic()) g->SetTint(Color::white);
}

void Selectable::LateUpdate() {
    UpdateState();
}

void Selectable::UpdateState() {
    Graphic* g = targetGraphic();
    if (!g || transition_ != Transition::ColorTint || !isActiveAndEnabled()) return;
    Color tint = colors_.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressedColor;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabledColor;
            break;
    }
    g->SetTint(tint * colors_.colorMultiplier);
}

}  // namespace Engine
