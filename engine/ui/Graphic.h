// The base of every drawn UI element: a rectangle filled with a colour (components 0 to
// 1), hit by pointers when it is a raycast target. The colour drawn is drawColor():
// color times the tint that controls apply to show their state, with the alpha of the
// canvas groups above multiplied in. A graphic belongs to its nearest canvas and draws
// in hierarchy order (later objects over earlier ones, children over parents).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Convenience for fades: the colour's alpha alone.
    float alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    // The colour a control multiplies in to show its state (white when none does).
    Color tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    // What the renderer draws.
    Color drawColor() const;

    RectTransform& rectTransform() const;
    Canvas* canvas() const;

    // Whether a pointer at `screenPoint` (pixels) hits this graphic, seen through
    // `eventCamera` (null for overlays): inside the rectangle, active and enabled, a
    // raycast target, and not under a canvas group that lets pointers through.
    bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

protected:
    void Awake() override;
    // A further test that kinds of graphic may add (the rectangle test passed already).
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const;

private:
    friend void RegisterUiTypes();
    Color color_ = Color::white;
    Color tint_ = Color::white;
    bool raycastTarget_ = true;
};

}  // namespace Engine
