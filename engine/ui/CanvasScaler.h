// Sets the scale factor of the canvas on its object: a constant factor, or one that
// follows the screen size so that a layout made for referenceResolution keeps its
// proportions. With MatchWidthOrHeight, matchWidthOrHeight 0 scales by the width ratio,
// 1 by the height ratio, and values between blend the two logarithmically; Expand takes
// the smaller ratio (everything fits), Shrink the larger (the screen is filled).
#pragma once

#include "engine/ui/LayoutInputs.h"

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"

namespace Engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode mode) { LayoutInputs::SetPlain(uiScaleMode_, mode); }
    // The factor of ConstantPixelSize; must be positive.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float factor);
    // Pixels; both sides must be positive.
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution);
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode mode) {
        LayoutInputs::SetPlain(screenMatchMode_, mode);
    }
    // Clamped to [0, 1].
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);

    // The canvas's scale factor on a screen of this size in pixels.
    float ScaleFactorFor(Vector2 screenSize) const;

private:
    friend void RegisterUiTypes();
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0;
};

}  // namespace Engine
