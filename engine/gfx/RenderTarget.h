// An offscreen image the renderer draws into: a colour buffer (RGBA, 8 bits) and a
// depth buffer, single-sampled (the colour is a texture that can be sampled and read
// back) or multisampled (renderbuffers, resolved into a single-sampled target with
// Blit). Sizes in pixels. The sample count asked for is capped at what the driver offers.
#pragma once

#include "engine/gfx/Gl.h"
#include "engine/gfx/PixelImage.h"

namespace Engine {

class RenderTarget {
public:
    // Makes the storage, or remakes it when the size or sample count changes.
    // Sizes must be positive (Engine::Exception).
    void Ensure(int width, int height, int samples, bool withDepth = true);

    int width() const { return width_; }
    int height() const { return height_; }
    // The samples in force (1 when single-sampled).
    int samples() const { return samples_; }
    GLuint framebuffer() const { return framebuffer_.get(); }
    // The colour texture of a single-sampled target (0 for a multisampled one).
    GLuint colorTexture() const { return colorTexture_.get(); }

    // Binds for drawing and sets the viewport to the whole target.
    void Bind() const;
    // Copies the whole colour buffer into the rectangle (x0, y0)–(x1, y1) of framebuffer
    // `destination` (0 is the window). A multisampled source must keep its size (a
    // resolve); a single-sampled one is scaled with `filter`.
    void BlitTo(GLuint destination, int x0, int y0, int x1, int y1,
                GLenum filter = GL_LINEAR) const;
    void BlitTo(const RenderTarget& destination, GLenum filter = GL_LINEAR) const {
        BlitTo(destination.framebuffer(), 0, 0, destination.width(), destination.height(), filter);
    }
    // The colour buffer's pixels (single-sampled targets only), top row first.
    PixelImage ReadPixels() const;

    // The driver's largest sample count (read once per context).
    static int MaxSamples();

private:
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    bool withDepth_ = false;
    Gl::Framebuffer framebuffer_;
    Gl::Texture colorTexture_;
    Gl::Renderbuffer colorBuffer_;
    Gl::Renderbuffer depthBuffer_;
};

// Reads the pixels of the bound read framebuffer's rectangle, top row first.
PixelImage ReadFramebufferPixels(GLuint framebuffer, int width, int height);

}  // namespace Engine
