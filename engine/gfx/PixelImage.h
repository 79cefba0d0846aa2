// An RGBA image in memory, 8 bits per channel, rows from the top: what the renderer
// reads back from a target and what a PNG holds. Pixel(x, y) counts y from the top row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width == 0 || height == 0; }
    Color32 Pixel(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    void SetPixel(int x, int y, Color32 c) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        rgba[i] = c.r, rgba[i + 1] = c.g, rgba[i + 2] = c.b, rgba[i + 3] = c.a;
    }
};

// The image at half its size (each side halved, rounded down, at least 1): every pixel
// the mean of the 2 × 2 block it covers (an odd last row or column folds into the
// block before it): the box filter of a mipmap level.
PixelImage HalfSize(const PixelImage& image);
// The image and its halvings down to 1 × 1: a full mipmap chain, level 0 first.
std::vector<PixelImage> MipmapLevels(const PixelImage& image);

// Writes `image` as a PNG file; false (and a logged error) when it cannot.
bool WritePng(const std::string& path, const PixelImage& image);
// Reads a PNG (or any format stb_image knows) from memory as RGBA; throws
// Engine::Exception naming `source` when the bytes are no image.
PixelImage DecodeImage(const void* bytes, std::size_t size, const std::string& source);

}  // namespace Engine
