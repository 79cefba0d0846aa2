/*
 * Works out, on demand, the colour a graphic is drawn in and whether a pointer hits it, from its
 * own fields and the canvas groups that apply to its object.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace Engine {

void Graphic::Awake() {
    RectTransform::Of(gameObject());
}

Color Graphic::drawColor() const {
    Color c = color_ * tint_;
    // Only alpha is affected: a colour alpha of 0.8, a tint alpha of 0.5 and a group alpha of 0.5
    // draw at 0.2.
    c.a *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

RectTransform& Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    if (!isActiveAndEnabled() || !raycastTarget_) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint,
                                                            eventCamera))
        return false;
    if (!CanvasGroup::AllowsRaycasts(gameObject())) return false;
    // Asked last, so an override runs only for points that passed the other tests.
    return IsRaycastLocationValid(screenPoint, eventCamera);
}

bool Graphic::IsRaycastLocationValid(Vector2, const Camera*) const {
    return true;
}

}  // namespace Engine
