/*
 * Keeps an image's fill fraction within 0 to 1: NaN throws before anything is stored, and 1.5
 * becomes 1.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"

namespace Engine {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) throw Exception("Image: fillAmount is not a number");
    fillAmount_ = Mathf::Clamp01(amount);
}

}  // namespace Engine
