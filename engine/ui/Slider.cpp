/*
 * Holds a number within a range and keeps the fill and handle rectangles in step with it. Value
 * changes go through Set, which clamps, compares, stores, redraws and then notifies if asked.
 * Pointer input takes the reverse path: UpdateDrag turns a screen position into a fraction of the
 * track, and SetNormalizedValue turns that into a value for Set. Settings that move the visuals
 * without changing the value call UpdateVisuals themselves.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetMinValue(float value) {
    if (!std::isfinite(value)) throw Exception("Slider: minValue must be finite");
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the clamped value is unchanged, yet the fraction may have moved.
    // Raising the maximum from 1 to 2 with a value of 0.5 takes the fraction from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (!std::isfinite(value)) throw Exception("Slider: maxValue must be finite");
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction, and the interpolation would divide by about zero.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) throw Exception("Slider: normalizedValue is not a number");
    SetValue(Mathf::Lerp(minValue_, maxValue_, normalized));
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

RectTransform* Slider::fillRect() const {
    return fillRect_.Get();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

RectTransform* Slider::handleRect() const {
    return handleRect_.Get();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    float v =
        Mathf::Clamp(value, Mathf::Min(minValue_, maxValue_), Mathf::Max(minValue_, maxValue_));
    if (wholeNumbers_) v = Mathf::Round(v);
    return v;
}

void Slider::Set(float value, bool notify) {
    // NaN compares unequal to everything, itself included, so it has to be refused before the
    // equality test below.
    if (std::isnan(value)) throw Exception("Slider: value is not a number");
    const float v = ClampValue(value);
    // Stops repeated notifications. With whole numbers from 0 to 10, drags to 3.2 and then 3.3
    // both round to 3, and the second ends here.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    // Comes last, so a subscriber that reads the slider finds the new value and the updated
    // rectangles.
    if (notify) onValueChanged_.OnNext(value_);
}

void Slider::UpdateVisuals() {
    const int axis = horizontal() ? 0 : 1;
    const float n = normalizedValue();
    // Anchors are fractions of the parent. At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when
    // reversed; the other axis stays at 0 to 1.
    if (RectTransform* fill = fillRect()) {
        Vector2 low = Vector2::zero;
        Vector2 high = Vector2::one;
        if (auto* image = fill->GetComponent<Image>();
            image && image->type() == Image::Type::Filled)
            image->SetFillAmount(n);  // a filled image shows the value by itself
        else if (reversed())
            low[axis] = 1 - n;
        else
            high[axis] = n;
        fill->SetAnchorMin(low);
        fill->SetAnchorMax(high);
    }
    if (RectTransform* handle = handleRect()) {
        Vector2 low = Vector2::zero;
        Vector2 high = Vector2::one;
        // Equal low and high anchors pin the handle to one point on the axis, 0.25 or, when
        // reversed, 0.75 for n = 0.25.
        low[axis] = high[axis] = reversed() ? 1 - n : n;
        handle->SetAnchorMin(low);
        handle->SetAnchorMax(high);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The area the value spans: the handle's or the fill's container, else the slider.
    RectTransform* area = nullptr;
    if (RectTransform* handle = handleRect()) area = handle->parentRect();
    if (!area)
        if (RectTransform* fill = fillRect()) area = fill->parentRect();
    if (!area) area = &RectTransform::Of(gameObject());
    // Uses the camera of the raycaster that took the press, not of whatever lies under the pointer
    // now, so one drag keeps one mapping.
    const BaseRaycaster* module = eventData.pointerPressRaycast.module.Get();
    const Camera* camera = module ? module->eventCamera() : nullptr;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, camera,
                                                                  local))
        return;
    const int axis = horizontal() ? 0 : 1;
    const Rect r = area->rect();
    // A collapsed area would make the division below meaningless, so the value is left alone.
    if (r.size()[axis] <= 0) return;
    // With an area starting at -80 and 160 wide, local 40 gives (40 + 80) / 160 = 0.75, or 0.25
    // once reversed. Clamping lets the pointer overshoot the ends.
    const float t = Mathf::Clamp01((local[axis] - r.position()[axis]) / r.size()[axis]);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base runs first, so the press is recorded and tinted whether or not the value moves.
    Selectable::OnPointerDown(eventData);
    if (eventData.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() ||
        !IsInteractable())
        return;
    UpdateDrag(eventData);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);  // settings written straight into the fields are brought into range
    // Still needed when Set finds nothing to change, since rectangles written straight into the
    // fields have not been positioned yet.
    UpdateVisuals();
}

}  // namespace Engine
