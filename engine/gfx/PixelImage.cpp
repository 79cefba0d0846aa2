#include "engine/gfx/PixelImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Debug.h"
#include "engine/core/Exception.h"

namespace Engine {

bool WritePng(const std::string& path, const PixelImage& image) {
    if (image.empty()) {
        Debug::LogError("WritePng: empty image for " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        Debug::LogError("WritePng: cannot write " + path);
        return false;
    }
    return true;
}

PixelImage DecodeImage(const void* bytes, std::size_t size, const std::string& source) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes),
                                          static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) throw Exception(source + ": not an image (" + stbi_failure_reason() + ")");
    PixelImage image(w, h);
    std::copy(data, data + image.rgba.size(), image.rgba.begin());
    stbi_image_free(data);
    return image;
}

}  // namespace Engine
