/*
 * Turns a screen size into a canvas scale factor. The setters reject or clamp values that the
 * divisions and logarithms in ScaleFactorFor could not use, and store the rest through
 * LayoutInputs; ScaleFactorFor only reads those fields and changes nothing.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"

namespace Engine {

void CanvasScaler::SetScaleFactor(float factor) {
    // Written as !(factor > 0) because NaN fails every comparison and so is rejected along with
    // zero and negative values.
    if (!(factor > 0) || !std::isfinite(factor))
        throw Exception("CanvasScaler: scaleFactor must be positive");
    LayoutInputs::SetPlain(scaleFactor_, factor);
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
    if (!(resolution.x > 0) || !(resolution.y > 0) || !std::isfinite(resolution.x) ||
        !std::isfinite(resolution.y))
        throw Exception("CanvasScaler: referenceResolution must be positive");
    LayoutInputs::Set(referenceResolution_, resolution);
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    if (std::isnan(match)) throw Exception("CanvasScaler: matchWidthOrHeight is not a number");
    LayoutInputs::SetPlain(matchWidthOrHeight_, Mathf::Clamp01(match));
}

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    if (uiScaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    const float byWidth = screenSize.x / referenceResolution_.x;
    const float byHeight = screenSize.y / referenceResolution_.y;
    switch (screenMatchMode_) {
        case ScreenMatchMode::Expand:
            return Mathf::Min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return Mathf::Max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps the factor symmetric: halfway between a ratio of 2
    // and of 0.5 is 1, not 1.25.
    const float logScale =
        Mathf::Lerp(std::log2(byWidth), std::log2(byHeight), matchWidthOrHeight_);
    // With a reference of 800x600, a 1600x600 screen gives ratios 2 and 1, so logs 1 and 0; a
    // match of 0.5 blends them to 0.5 and returns about 1.41.
    return std::exp2(logScale);
}

}  // namespace Engine
