/*
 * Keeps one GL texture per picture name and makes it at the first request. Get loads the picture,
 * passes it to Upload and stores the handle, or stores an empty one when there is no picture.
 * Upload flips the rows, builds the levels and leaves the new texture bound to the active unit, so
 * callers should bind what they need after Get or White, not before.
 */
#include "engine/gfx/TextureCache.h"

#include "engine/core/Debug.h"
#include "engine/core/StartupTimings.h"

namespace Engine {

Gl::Texture TextureCache::Upload(const PixelImage& image, Filtering filtering) {
    const double start = StartupTimings::Now();
    // Adds the elapsed time in its destructor, so an upload that ends in an exception is counted
    // as well.
    struct Timed {
        double start;
        ~Timed() { StartupTimings::Add("textures", StartupTimings::Now() - start); }
    } timed{start};
    Gl::Texture texture = Gl::MakeTexture();
    glBindTexture(GL_TEXTURE_2D, texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Images keep their top row first; GL's first row is v = 0, so uv (0, 0) is the
    // picture's bottom-left, as texture coordinates expect.
    PixelImage flipped(image.width, image.height);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * (image.height - 1 - y)),
                    row, flipped.rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
    const bool mipmapped = filtering == Filtering::Mipmapped;
    // Without mipmaps, the flipped image is moved into the list and is not usable afterwards.
    const std::vector<PixelImage> levels =
        mipmapped ? MipmapLevels(flipped) : std::vector<PixelImage>{std::move(flipped)};
    for (std::size_t level = 0; level < levels.size(); ++level)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, levels[level].width,
                     levels[level].height, 0, GL_RGBA, GL_UNSIGNED_BYTE, levels[level].rgba.data());
    // States where the chain ends; otherwise GL expects more levels and treats a one-level texture
    // with a mipmap filter as incomplete. A full chain from 128 pixels has 8 levels, so the last
    // index is 7.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size() - 1));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

GLuint TextureCache::Get(std::string_view name) {
    if (name.empty()) return 0;
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        // Stays empty if loading fails and is stored all the same, so later calls find the entry
        // and return 0 without another load or warning.
        Gl::Texture texture;
        if (auto picture = LoadTexture(name); picture && !picture->image.empty())
            texture = Upload(picture->image);
        else
            Debug::LogWarning("texture " + std::string(name) + " not found; drawn without it");
        it = textures_.emplace(std::string(name), std::move(texture)).first;
    }
    return it->second.get();
}

GLuint TextureCache::White() {
    // Made on the first call, since creating it needs a current GL context.
    if (!white_) {
        PixelImage one(1, 1);
        one.SetPixel(0, 0, {255, 255, 255, 255});
        white_ = Upload(one, Filtering::Plain);
    }
    return white_.get();
}

}  // namespace Engine
