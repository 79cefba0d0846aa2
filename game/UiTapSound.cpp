/*
 * Stays silent unless the whole chain holds: a press this frame, an event system with pointer
 * data, a pressed object and an interactable control on it. The event system must have recorded
 * the press before this update runs.
 */
#include "game/UiTapSound.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/GameSounds.h"

namespace Game::UI {

void UiTapSound::Update() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    const Engine::EventSystem* events = Engine::EventSystem::current();
    const Engine::PointerEventData* pointer = events ? events->GetPointerEventData() : nullptr;
    if (!pointer || !pointer->pointerPress) return;
    const auto* control = pointer->pointerPress->GetComponent<Engine::Selectable>();
    if (control && control->interactable()) Sounds::PlayEffect(Sounds::Tap);
}

}  // namespace Game::UI
