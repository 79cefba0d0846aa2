/*
 * Allocates an offscreen framebuffer and moves its colour out again, by blit or by reading pixels
 * back. Ensure has to succeed first, because Bind, BlitTo and ReadPixels work from the
 * framebuffer, size and sample count it stored. A multisampled target is blitted into a
 * single-sampled one of the same size and read from there. Ensure (when it remakes the storage)
 * and BlitTo leave framebuffer 0 bound, so drawing into a target afterwards needs another Bind.
 */
#include "engine/gfx/RenderTarget.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Exception.h"

namespace Engine {

int RenderTarget::MaxSamples() {
    // Starts at 1 so that a query that writes nothing still yields a usable count.
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return std::max(1, static_cast<int>(samples));
}

void RenderTarget::Ensure(int width, int height, int samples, bool withDepth) {
    if (width <= 0 || height <= 0) throw Exception("RenderTarget: size must be positive");
    // Clamped before the comparison below: a request for 8 on a driver that offers 4 is stored as
    // 4, so repeating the request matches and returns early instead of remaking the storage.
    samples = std::clamp(samples, 1, MaxSamples());
    if (framebuffer_ && width == width_ && height == height_ && samples == samples_ &&
        withDepth == withDepth_)
        return;
    width_ = width;
    height_ = height;
    samples_ = samples;
    withDepth_ = withDepth;
    // Both kinds of colour storage go, since a change of sample count may switch between them and
    // colorTexture() must give 0 for a multisampled target.
    colorTexture_.Reset();
    colorBuffer_.Reset();
    depthBuffer_.Reset();
    framebuffer_ = Gl::MakeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    if (samples > 1) {
        colorBuffer_ = Gl::MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_.get());
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colorBuffer_.get());
    } else {
        colorTexture_ = Gl::MakeTexture();
        glBindTexture(GL_TEXTURE_2D, colorTexture_.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               colorTexture_.get(), 0);
    }
    if (withDepth) {
        depthBuffer_ = Gl::MakeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_.get());
        // Depth must have the same sample count as the colour attachment, or the framebuffer is
        // incomplete.
        if (samples > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width,
                                             height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer_.get());
    }
    // Asked before unbinding, as the check applies to whatever is bound.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The new size is already stored, so an empty framebuffer_ is what makes the next
        // identical Ensure try again rather than return early.
        framebuffer_.Reset();
        throw Exception("RenderTarget: framebuffer incomplete");
    }
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.get());
    glViewport(0, 0, width_, height_);
}

void RenderTarget::BlitTo(GLuint destination, int x0, int y0, int x1, int y1, GLenum filter) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    const bool sameSize = x1 - x0 == width_ && y1 - y0 == height_;
    // A multisample resolve does not scale, and an equal-sized copy needs no blending between
    // pixels, so both use GL_NEAREST.
    glBlitFramebuffer(0, 0, width_, height_, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT,
                      samples_ > 1 || sameSize ? GL_NEAREST : filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

PixelImage ReadFramebufferPixels(GLuint framebuffer, int width, int height) {
    PixelImage image(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows must be packed without padding to match the image: with an alignment of 8, a row of 3
    // pixels (12 bytes) would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends towards the middle; with 5 rows, 0 and 4 then 1 and 3 change
    // places and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + row * y;
        std::uint8_t* b = image.rgba.data() + row * (height - 1 - y);
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return image;
}

PixelImage RenderTarget::ReadPixels() const {
    // glReadPixels on a multisampled framebuffer only sets a GL error and writes no pixels, so it
    // is turned into an exception here.
    if (samples_ > 1)
        throw Exception("RenderTarget: resolve a multisampled target before reading it");
    return ReadFramebufferPixels(framebuffer_.get(), width_, height_);
}

}  // namespace Engine
