// A slider: a value between minValue and maxValue (clamped into that range, rounded
// when wholeNumbers), shown by the fill rectangle covering normalizedValue of its
// parent along the direction and by the handle placed at that point. A change of value
// notifies onValueChanged; SetValueWithoutNotify changes it silently. Pressing or
// dragging an interactable slider moves the value to the pointer.
#pragma once

#include "engine/events/Subject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace Engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float value() const { return value_; }
    // Refuses a value that is not a number (Engine::Exception).
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // Both bounds must be finite; the value is clamped into the new range (and notified
    // when that changes it). A minValue above maxValue is a reversed range.
    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);
    // Where the value lies between minValue and maxValue, 0 to 1 (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);
    Direction direction() const { return direction_; }
    void SetDirection(Direction direction);
    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* rect);
    Subject<float>& onValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    friend void RegisterUiTypes();
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);
    bool horizontal() const {
        return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft;
    }
    bool reversed() const {
        return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
    }

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Subject<float> onValueChanged_;
};

}  // namespace Engine
