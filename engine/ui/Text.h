// A UI text label: a string (UTF-8, '\n' breaks lines) drawn in its rectangle with a
// font (a font file name; empty is the engine's default), a size in canvas units, the
// graphic's colour and an alignment within the rectangle.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    // Must be positive (Engine::Exception).
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    // Line height as a multiple of the font's; must be positive.
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);

private:
    friend void RegisterUiTypes();
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1;
};

}  // namespace Engine
