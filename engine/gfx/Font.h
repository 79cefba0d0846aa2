// Text for the UI: TrueType faces read with stb_truetype (the DejaVu fonts by default),
// glyphs rasterised on demand into one shared 8-bit atlas, and the layout of a label in
// its rectangle — lines broken at '\n' and wrapped at spaces to the rectangle's width,
// aligned as the label says, each line as tall as the face's line height times the
// label's line spacing. Lengths are in the label's canvas units; glyphs are rasterised at
// the label's size on the screen in pixels, so text stays sharp at any scale.
//
// Font names: empty is "DejaVuSans"; any other name (with or without ".ttf", letters,
// digits, '-' and '_' only) is looked for in the system's DejaVu folder, then as
// "Fonts/<name>.ttf" under the resource root. A name that finds nothing falls back to
// the default face with one warning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/PixelImage.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

class FontLibrary {
public:
    // One glyph quad of a laid-out text, in the rectangle's local units (y up), with its
    // atlas coordinates (v = 0 at the atlas's first row).
    struct Quad {
        Vector2 min;
        Vector2 max;
        Vector2 uvMin;
        Vector2 uvMax;
    };
    struct Layout {
        std::vector<Quad> quads;
        int lineCount = 0;
    };

    // The atlas starts at the first size and doubles when a glyph finds no room, up to the
    // largest (its texture then holds what a first screen and some play need: 1 MB, not 4).
    static constexpr int kFirstAtlasSize = 1024;
    static constexpr int kAtlasSize = 2048;  // the largest
    static constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Lays out `text` (UTF-8) in `rect`. `fontSize` in canvas units; `pixelsPerUnit` the
    // screen pixels one canvas unit covers there (chooses the raster size).
    Layout LayoutText(std::string_view text, std::string_view font, float fontSize,
                      float lineSpacing, TextAnchor alignment, const Rect& rect,
                      float pixelsPerUnit);

    // The atlas lives where it is drawn from (the renderer's texture, atlasSize() square,
    // one byte of coverage per pixel): the library keeps only the glyphs rasterised since
    // the last MarkUploaded, each a patch at its place. A patch is the glyph with a ring of
    // one 0 texel around it: all that its quads' filtering reaches. Nothing else of the
    // atlas is ever sampled, so it needs no clearing, not even when it is emptied and new
    // glyphs are packed over old ones. When the atlas grows, every glyph kept keeps its
    // place and is made again as a patch: the bigger texture starts with nothing in it,
    // and the layouts made before the growth hold coordinates of the smaller one.
    struct Patch {
        int x = 0, y = 0;  // the ring's top-left pixel, in atlas rows from the first
        int width = 0, height = 0;
        std::vector<std::uint8_t> coverage;  // width × height, row by row
    };
    const std::vector<Patch>& patches() const { return patches_; }
    bool atlasDirty() const { return !patches_.empty(); }
    int atlasSize() const { return atlasSize_; }
    void MarkUploaded();
    // Called once per frame: an atlas that filled up is emptied so the glyphs of the
    // frames to come find room again.
    void BeginFrame();
    // Whether a face file can be found for `font` (tests, diagnostics).
    bool HasFace(std::string_view font);

private:
    struct Face;
    struct Glyph {
        bool present = false;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // offsets from the pen in pixels, y down
        int atlasX = 0, atlasY = 0;
        float advance = 0;  // pixels
    };
    Face* FindFace(std::string_view font);
    const Glyph& GetGlyph(Face& face, int pixelSize, std::uint32_t codepoint);
    bool Pack(int w, int h, int& x, int& y);
    bool PackOnShelves(int w, int h, int& x, int& y);
    void MakePatch(Face& face, int pixelSize, std::uint32_t codepoint, const Glyph& glyph);
    void Grow();

    std::vector<std::unique_ptr<Face>> owned_;
    std::map<std::string, Face*, std::less<>> faces_;  // by name; several may share a face
    std::vector<Patch> patches_;
    bool full_ = false;
    bool warnedFull_ = false;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int atlasSize_ = kFirstAtlasSize;
};

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace Engine
