/*
 * Shrinks RGBA images for mipmaps and converts them to PNG files and from encoded bytes through
 * stb. MipmapLevels feeds HalfSize its own last result until both sides are 1. WritePng reports
 * failure by a logged error and false, whereas DecodeImage throws.
 */
#include "engine/gfx/PixelImage.h"

#include <algorithm>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Debug.h"
#include "engine/core/Exception.h"

namespace Engine {

PixelImage HalfSize(const PixelImage& image) {
    const int w = std::max(1, image.width / 2);
    const int h = std::max(1, image.height / 2);
    PixelImage half(w, h);
    // Source columns (rows) 2x and 2x + 1, clamped; on an odd side the last one is taken
    // with the block beside it, so every source pixel counts.
    auto span = [](int i, int halfSize, int size, int& first, int& last) {
        // A width of 5 gives two columns, from sources 0 to 1 and 2 to 4; a width of 1 gives one,
        // from source 0 alone.
        first = std::min(2 * i, size - 1);
        last = std::min(2 * i + 1, size - 1);
        if (i == halfSize - 1) last = size - 1;
    };
    for (int y = 0; y < h; ++y) {
        int y0 = 0, y1 = 0;
        span(y, h, image.height, y0, y1);
        for (int x = 0; x < w; ++x) {
            int x0 = 0, x1 = 0;
            span(x, w, image.width, x0, x1);
            unsigned sum[4] = {0, 0, 0, 0};
            // Counted rather than taken as 4, since a block may hold from 1 to 9 pixels.
            unsigned count = 0;
            for (int sy = y0; sy <= y1; ++sy)
                for (int sx = x0; sx <= x1; ++sx) {
                    const std::size_t i = (static_cast<std::size_t>(sy) * image.width + sx) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += image.rgba[i + c];
                    ++count;
                }
            const std::size_t o = (static_cast<std::size_t>(y) * w + x) * 4;
            // Half the count is added to round to nearest: a sum of 10 over 4 pixels gives 12 / 4
            // = 3.
            for (int c = 0; c < 4; ++c)
                half.rgba[o + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return half;
}

std::vector<PixelImage> MipmapLevels(const PixelImage& image) {
    std::vector<PixelImage> levels{image};
    // A 5 × 3 image yields 5 × 3, 2 × 1 and 1 × 1.
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(HalfSize(levels.back()));
    return levels;
}

bool WritePng(const std::string& path, const PixelImage& image) {
    if (image.empty()) {
        Debug::LogError("WritePng: empty image for " + path);
        return false;
    }
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        Debug::LogError("WritePng: cannot write " + path);
        return false;
    }
    return true;
}

PixelImage DecodeImage(const void* bytes, std::size_t size, const std::string& source) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand or convert to RGBA whatever the file holds; `channels` receives
    // the file's own count.
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes),
                                          static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) throw Exception(source + ": not an image (" + stbi_failure_reason() + ")");
    PixelImage image(w, h);
    std::copy(data, data + image.rgba.size(), image.rgba.begin());
    stbi_image_free(data);
    return image;
}

}  // namespace Engine
