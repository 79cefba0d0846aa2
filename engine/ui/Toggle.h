// An on/off switch: a click flips isOn. Every change of isOn made by a click or by
// SetIsOn notifies onValueChanged with the new value; SetIsOnWithoutNotify changes it
// silently. The `graphic` (the check mark) is enabled exactly while the toggle is on.
#pragma once

#include "engine/events/Subject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const;
    void SetGraphic(Graphic* graphic);
    Subject<bool>& onValueChanged() { return onValueChanged_; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    friend void RegisterUiTypes();
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = true;
    Ref<Graphic> graphic_;
    Subject<bool> onValueChanged_;
};

}  // namespace Engine
