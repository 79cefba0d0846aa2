// The GPU copies of the pictures the renderer draws with, by name (see Texture2D.h),
// made on first use and kept while the renderer lives. A name with no picture is
// remembered too (warned about once), so a missing file is not looked for every frame.
//
// Pictures may be drawn smaller than they are (sprites in small rects, particle dots,
// materials far away), so they go up with their mipmaps, made here on the processor:
// asking the driver for them costs a software rasteriser a shader compile at start-up.
// The 1 × 1 white is never minified and has none.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/Gl.h"
#include "engine/gfx/Texture2D.h"

namespace Engine {

class TextureCache {
public:
    // The texture of `name`, or 0 when there is none (the caller draws untextured).
    GLuint Get(std::string_view name);
    // A 1 × 1 white texture, for drawing untextured with a textured shader.
    GLuint White();

    enum class Filtering { Mipmapped, Plain };

    // Uploads an image as a texture repeating at its edges: with every mipmap level
    // (MipmapLevels) and trilinear filtering, or one level filtered bilinearly.
    static Gl::Texture Upload(const PixelImage& image, Filtering filtering = Filtering::Mipmapped);

private:
    std::map<std::string, Gl::Texture, std::less<>> textures_;
    Gl::Texture white_;
};

}  // namespace Engine
