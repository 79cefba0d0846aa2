/*
 * Turns UTF-8 text into textured quads. LayoutText finds the face, breaks the text into lines and
 * asks GetGlyph for each code point; a glyph seen for the first time is measured, given a place in
 * the shared atlas by Pack and rasterised into a patch. The renderer takes the pending patches and
 * then calls MarkUploaded. The glyph caches, the shelf position and the atlas size must agree, so
 * growing and emptying the atlas update them together. BeginFrame belongs between frames, since it
 * drops the glyphs that layouts refer to.
 */
#include "engine/gfx/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/WholeFile.h"
#include "engine/resources/Resources.h"

namespace Engine {

// `info` keeps a pointer into the bytes of `data`, so `data` must not be changed or freed while
// the face is in use.
struct FontLibrary::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    std::unordered_map<std::uint64_t, Glyph> glyphs;  // (pixel size << 32) | code point
};

namespace {

constexpr const char* kDefaultFont = "DejaVuSans";

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    return ReadWholeFile(path, out) && !out.empty();
}

// Font names are bare file names: nothing that could reach another folder.
bool IsPlainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

}  // namespace

// Needs `i` inside the text. It moves `i` on by at least one byte even for malformed input, so a
// loop over the text ends.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xf0 && lead < 0xf8 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    // The mask keeps the payload bits of the lead byte. E2 82 AC has two extra bytes: the lead
    // gives 2, then 0x82, then 0x20AC, the euro sign.
    std::uint32_t cp = lead & (0x3f >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so C3 41 gives U+FFFD and then 'A'.
        if (i >= text.size() || (byte(i) & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (byte(i++) & 0x3f);
    }
    return cp;
}

// Constructor and destructor are defined here because the header only declares Face, and
// destroying the owned faces needs the full type.
FontLibrary::FontLibrary() = default;
FontLibrary::~FontLibrary() = default;

// Call only after all pending patches are copied to the texture: a cached glyph makes no new patch
// until the atlas grows.
void FontLibrary::MarkUploaded() {
    patches_.clear();
}

FontLibrary::Face* FontLibrary::FindFace(std::string_view font) {
    std::string name(font.empty() ? kDefaultFont : font);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0)
        name.resize(name.size() - 4);
    if (auto it = faces_.find(name); it != faces_.end()) return it->second;

    auto face = std::make_unique<Face>();
    // The name is checked before any path is built from it. The system folder comes first, then
    // the resource root.
    const bool found = IsPlainName(name) &&
                       (ReadFile(std::string(kSystemFontDir) + "/" + name + ".ttf", face->data) ||
                        ReadFile(Resources::Root() + "/Fonts/" + name + ".ttf", face->data)) &&
                       stbtt_InitFont(&face->info, face->data.data(),
                                      stbtt_GetFontOffsetForIndex(face->data.data(), 0));
    Face* result = nullptr;
    if (found) {
        result = face.get();
        owned_.push_back(std::move(face));
    } else if (name != kDefaultFont) {
        Debug::LogWarning("font " + name + " not found; using " + kDefaultFont);
        // Recurses once at most, because the default name takes the other branch when it fails.
        // Null therefore means that not even the default face loaded.
        result = FindFace(kDefaultFont);
    } else {
        Debug::LogError(std::string("font ") + kDefaultFont + " not found in " + kSystemFontDir +
                        " (install fonts-dejavu-core); text is not drawn");
    }
    // The answer is remembered, a fallback or none, so the search is not repeated.
    faces_.emplace(name, result);
    return result;
}

bool FontLibrary::HasFace(std::string_view font) {
    return FindFace(font) != nullptr;
}

void FontLibrary::BeginFrame() {
    if (!full_) return;
    // Cached positions must go together with the shelves, or old glyphs would point at places
    // given to new ones. The atlas keeps the size it has grown to.
    for (auto& face : owned_) face->glyphs.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    full_ = false;
    patches_.clear();
}

bool FontLibrary::Pack(int w, int h, int& x, int& y) {
    // A glyph too big for the largest atlas is refused here, before the atlas grows in vain.
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    const int shelfX = shelfX_, shelfY = shelfY_, shelfHeight = shelfHeight_;
    while (!PackOnShelves(w, h, x, y)) {
        if (atlasSize_ >= kAtlasSize) return false;
        // Tried again in the bigger atlas from where it stood: the shelf in progress may
        // now run on to the right.
        shelfX_ = shelfX;
        shelfY_ = shelfY;
        shelfHeight_ = shelfHeight;
        // For example, with the shelf at x = 1000 a glyph 40 wide does not fit in 1024. If no new
        // shelf fits below either, the restored x = 1000 does fit in 2048.
        Grow();
    }
    return true;
}

// Fills rows from left to right, each as tall as its tallest glyph. A 10 wide glyph at x = 1 puts
// the next at x = 12, leaving texel 11 free. A failed try may already have moved the shelf, which
// Pack undoes before growing.
bool FontLibrary::PackOnShelves(int w, int h, int& x, int& y) {
    if (shelfX_ + w + 1 > atlasSize_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (shelfX_ + w + 1 > atlasSize_ || shelfY_ + h + 1 > atlasSize_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// The glyph being packed is not yet marked present, so it is skipped here and gets its patch from
// GetGlyph afterwards.
void FontLibrary::Grow() {
    atlasSize_ *= 2;
    patches_.clear();
    for (auto& face : owned_)
        for (const auto& [key, glyph] : face->glyphs)
            if (glyph.present)
                MakePatch(*face, static_cast<int>(key >> 32),
                          static_cast<std::uint32_t>(key & 0xffffffffu), glyph);
}

void FontLibrary::MakePatch(Face& face, int pixelSize, std::uint32_t codepoint,
                            const Glyph& glyph) {
    const int w = glyph.x1 - glyph.x0;
    const int h = glyph.y1 - glyph.y0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    // Pack leaves a texel free on every side, so the ring covers no other glyph.
    Patch& patch = patches_.emplace_back();
    patch.x = glyph.atlasX - 1;
    patch.y = glyph.atlasY - 1;
    patch.width = w + 2;
    patch.height = h + 2;
    patch.coverage.assign(static_cast<std::size_t>(w + 2) * static_cast<std::size_t>(h + 2), 0);
    // Starts one row down and one column in, with the patch width as stride, which leaves the ring
    // at 0. A 5 × 7 glyph has a 7 × 9 patch and starts at index 8.
    stbtt_MakeCodepointBitmap(&face.info, patch.coverage.data() + (w + 2) + 1, w, h, w + 2, scale,
                              scale, static_cast<int>(codepoint));
}

const FontLibrary::Glyph& FontLibrary::GetGlyph(Face& face, int pixelSize,
                                                std::uint32_t codepoint) {
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    // The entry is added before it is known whether the glyph has a picture, so spaces are cached
    // too.
    auto [it, added] = face.glyphs.try_emplace(key);
    Glyph& glyph = it->second;
    if (!added) return glyph;
    const int cp = static_cast<int>(codepoint);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, static_cast<float>(pixelSize));
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face.info, cp, &advance, &bearing);
    // Font units to pixels: at 2048 units per em and 32 pixels the scale is 1/64, so an advance of
    // 1280 becomes 20.
    glyph.advance = advance * scale;
    stbtt_GetCodepointBitmapBox(&face.info, cp, scale, scale, &glyph.x0, &glyph.y0, &glyph.x1,
                                &glyph.y1);
    const int w = glyph.x1 - glyph.x0;
    const int h = glyph.y1 - glyph.y0;
    if (w <= 0 || h <= 0) return glyph;  // a space: advance only
    if (!Pack(w, h, glyph.atlasX, glyph.atlasY)) {
        if (!warnedFull_) Debug::LogWarning("text atlas full: some glyphs wait for the next frame");
        warnedFull_ = true;
        full_ = true;
        // Forgotten so that it is tried again once BeginFrame has emptied the atlas. The erase
        // ends the life of `glyph`, hence the static empty one returned.
        face.glyphs.erase(it);
        static const Glyph none;
        return none;
    }
    MakePatch(face, pixelSize, codepoint, glyph);
    glyph.present = true;
    return glyph;
}

FontLibrary::Layout FontLibrary::LayoutText(std::string_view text, std::string_view font,
                                            float fontSize, float lineSpacing, TextAnchor alignment,
                                            const Rect& rect, float pixelsPerUnit) {
    Layout layout;
    Face* face = FindFace(font);
    if (!face || text.empty() || !(fontSize > 0)) return layout;
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 4, 256);
    // Computed from the rounded and clamped size, so the label keeps its canvas size: 1000 units
    // at one pixel each are rasterised at 256 and scaled up by about 3.9.
    const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    const float ascentPx = ascent * scale;
    const float lineHeightPx = (ascent - descent + gap) * scale * lineSpacing;

    auto kern = [&](std::uint32_t a, std::uint32_t b) {
        return a ? stbtt_GetCodepointKernAdvance(&face->info, static_cast<int>(a),
                                                 static_cast<int>(b)) *
                       scale
                 : 0.0f;
    };
    // Measuring goes through GetGlyph, so wrapping may already rasterise glyphs and grow the
    // atlas.
    auto measure = [&](const std::u32string& s) {
        float w = 0;
        std::uint32_t prev = 0;
        for (std::uint32_t cp : s) {
            w += kern(prev, cp) + GetGlyph(*face, pixelSize, cp).advance;
            prev = cp;
        }
        return w;
    };

    // Break into lines: explicit breaks, then greedy wrapping at spaces.
    const float maxWidthPx = rect.width / unitsPerPixel;
    std::vector<std::u32string> lines;
    std::u32string paragraph;
    auto wrap = [&](const std::u32string& para) {
        std::u32string line, word;
        // Adds the pending word to the line, or starts a new line with it if the result is too
        // wide. A word wider than the rectangle stays whole on its own line. Runs of spaces shrink
        // to one, as empty words are ignored.
        auto flushWord = [&] {
            if (word.empty()) return;
            std::u32string candidate = line.empty() ? word : line + U' ' + word;
            if (!line.empty() && measure(candidate) > maxWidthPx) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(candidate);
            }
            word.clear();
        };
        for (char32_t c : para) {
            if (c == U' ')
                flushWord();
            else
                word.push_back(c);
        }
        flushWord();
        // Pushed even when empty, so a blank line keeps its height.
        lines.push_back(line);
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodepoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            wrap(paragraph);
            paragraph.clear();
        } else {
            paragraph.push_back(cp);
        }
    }
    // The last paragraph has no '\n' to end it, so "a\n" makes two lines.
    wrap(paragraph);

    const float ax = TextAnchorX(alignment);
    const float ay = TextAnchorY(alignment);
    // The descent is negative, and the last line adds no gap. Three lines with line height 20,
    // ascent 15 and descent -4 make 2 × 20 + 19 = 59 pixels.
    const float blockHeight =
        ((static_cast<float>(lines.size()) - 1) * lineHeightPx + (ascent - descent) * scale) *
        unitsPerPixel;
    // The y axis points up, so an `ay` of 0 rests the block on the bottom edge and 1 puts it at
    // the top. A block of 60 in a height of 100 with 0.5 spans 20 to 80.
    const float top = rect.yMin() + blockHeight + (rect.height - blockHeight) * ay;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        const float widthUnits = measure(line) * unitsPerPixel;
        float penPx = 0;
        const float originX = rect.xMin() + (rect.width - widthUnits) * ax;
        const float baseline =
            top - (ascentPx + static_cast<float>(li) * lineHeightPx) * unitsPerPixel;
        std::uint32_t prev = 0;
        for (std::uint32_t cp : line) {
            penPx += kern(prev, cp);
            prev = cp;
            const Glyph& g = GetGlyph(*face, pixelSize, cp);
            if (g.present) {
                Quad q;
                // Glyph offsets run downwards and the label upwards, so y1 gives the lower edge,
                // and uvMin takes the glyph's bottom row to match.
                q.min = {originX + (penPx + g.x0) * unitsPerPixel, baseline - g.y1 * unitsPerPixel};
                q.max = {originX + (penPx + g.x1) * unitsPerPixel, baseline - g.y0 * unitsPerPixel};
                // In atlas pixels until the end: a glyph of this text may grow the atlas.
                q.uvMin = {static_cast<float>(g.atlasX),
                           static_cast<float>(g.atlasY + g.y1 - g.y0)};
                q.uvMax = {static_cast<float>(g.atlasX + g.x1 - g.x0),
                           static_cast<float>(g.atlasY)};
                layout.quads.push_back(q);
            }
            penPx += g.advance;
        }
    }
    // The size is read only now, after the last GetGlyph call, so that all quads are divided by
    // the final atlas size.
    const float inv = 1.0f / static_cast<float>(atlasSize_);
    for (Quad& q : layout.quads) {
        q.uvMin = q.uvMin * inv;
        q.uvMax = q.uvMax * inv;
    }
    layout.lineCount = static_cast<int>(lines.size());
    return layout;
}

}  // namespace Engine
