/*
 * Checks the font size and line spacing before storing them, so a refused call leaves the previous
 * setting in place.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Exception.h"

namespace Engine {

void Text::SetFontSize(int size) {
    if (size <= 0) throw Exception("Text: fontSize must be positive");
    fontSize_ = size;
}

void Text::SetLineSpacing(float spacing) {
    // Written as a negated test so that NaN, which is not greater than 0, is refused too.
    if (!(spacing > 0) || !std::isfinite(spacing))
        throw Exception("Text: lineSpacing must be positive");
    lineSpacing_ = spacing;
}

}  // namespace Engine
