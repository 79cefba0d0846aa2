// A push button: a click on it (a press and a release over it) notifies onClick when
// the button is active and interactable.
#pragma once

#include "engine/events/Subject.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Subject<>& onClick() { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;

private:
    Subject<> onClick_;
};

}  // namespace Engine
