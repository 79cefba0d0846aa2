#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/gfx/ScaledCopy.h"

namespace {

using Engine::PixelImage;
using Engine::RenderTarget;

// A source of `width` × `height` whose neighbouring texels differ a lot (every channel,
// alpha too), so a copy sampling a fraction of a texel off shows at once. Row 0 is GL's
// bottom row.
std::vector<std::uint8_t> Pattern(int width, int height) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint8_t>((i * 97 + (i / 4) * (i / 4) * 31) % 256);
    return texels;
}

void Fill(RenderTarget& target, const std::vector<std::uint8_t>& texels) {
    glBindTexture(GL_TEXTURE_2D, target.colorTexture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, target.width(), target.height(), GL_RGBA,
                    GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// What a linear blit of the whole source into a `w` × `h` rectangle gives at pixel
// (x, y) of the rectangle (GL rows, bottom first): the pixel's centre mapped into the
// source, filtered between the four nearest texel centres, edges clamped.
double Expected(const std::vector<std::uint8_t>& texels, int sw, int sh, int w, int h, int x, int y,
                int channel) {
    const double u = (x + 0.5) * sw / w - 0.5;
    const double v = (y + 0.5) * sh / h - 0.5;
    const int u0 = static_cast<int>(std::floor(u));
    const int v0 = static_cast<int>(std::floor(v));
    const double fu = u - u0, fv = v - v0;
    auto at = [&](int tx, int ty) {
        tx = std::clamp(tx, 0, sw - 1);
        ty = std::clamp(ty, 0, sh - 1);
        return static_cast<double>(texels[(static_cast<std::size_t>(ty) * sw + tx) * 4 + channel]);
    };
    return (at(u0, v0) * (1 - fu) + at(u0 + 1, v0) * fu) * (1 - fv) +
           (at(u0, v0 + 1) * (1 - fu) + at(u0 + 1, v0 + 1) * fu) * fv;
}

// The destination's pixels in GL order (bottom row first).
std::vector<std::uint8_t> Read(const RenderTarget& target) {
    const PixelImage image = target.ReadPixels();  // top row first
    std::vector<std::uint8_t> rows(image.rgba.size());
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(image.rgba.data() + row * (image.height - 1 - y), row, rows.data() + row * y);
    return rows;
}

class GfxScaledCopyTest : public Testing::GfxFixture {};

struct Case {
    const char* name;
    int sourceWidth, sourceHeight;
    int x0, y0, x1, y1;  // the rectangle in the 24 × 20 destination
};

const Case kCases[] = {
    {"enlarged to the whole destination", 6, 5, 0, 0, 24, 20},
    {"shrunk", 24, 20, 0, 0, 7, 9},
    {"wider, not taller, in a corner", 5, 20, 3, 0, 24, 20},
    {"enlarged into a rectangle inside", 4, 3, 5, 2, 19, 17},
    {"one texel", 1, 1, 2, 3, 10, 8},
};

TEST_F(GfxScaledCopyTest, ScalesAKnownImageAsALinearBlitDoesAndLeavesTheRestAlone) {
    constexpr int kW = 24, kH = 20;
    const std::vector<std::uint8_t> around(static_cast<std::size_t>(kW) * kH * 4, 77);
    Engine::ScaledCopy copy;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        RenderTarget source;
        source.Ensure(c.sourceWidth, c.sourceHeight, 1, false);
        const std::vector<std::uint8_t> texels = Pattern(c.sourceWidth, c.sourceHeight);
        Fill(source, texels);
        RenderTarget drawn, blitted;
        drawn.Ensure(kW, kH, 1, false);
        blitted.Ensure(kW, kH, 1, false);
        Fill(drawn, around);
        Fill(blitted, around);
        // State a frame's last pass leaves on must not reach the copy.
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        copy.Draw(source, drawn.framebuffer(), c.x0, c.y0, c.x1, c.y1);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        source.BlitTo(blitted.framebuffer(), c.x0, c.y0, c.x1, c.y1, GL_LINEAR);

        const std::vector<std::uint8_t> pixels = Read(drawn);
        const std::vector<std::uint8_t> blit = Read(blitted);
        EXPECT_EQ(std::mismatch(pixels.begin(), pixels.end(), blit.begin()).first - pixels.begin(),
                  static_cast<std::ptrdiff_t>(pixels.size()))
            << "the first byte unlike the driver's own linear blit";
        const int w = c.x1 - c.x0, h = c.y1 - c.y0;
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    const int got = pixels[(static_cast<std::size_t>(y) * kW + x) * 4 + ch];
                    const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    // The driver filters with 8-bit weights: within two steps of the exact value.
                    const double want = inside ? Expected(texels, c.sourceWidth, c.sourceHeight, w,
                                                          h, x - c.x0, y - c.y0, ch)
                                               : 77.0;
                    if (std::abs(got - want) > 2.0 && ++wrong <= 5)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": "
                                      << got << ", expected " << want;
                }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GfxScaledCopyTest, KeepsTheImageAsItIsAtItsOwnSizeAndRefusesAMultisampledSource) {
    Engine::ScaledCopy copy;
    RenderTarget source, destination;
    source.Ensure(9, 7, 1, false);
    destination.Ensure(9, 7, 1, false);
    const std::vector<std::uint8_t> texels = Pattern(9, 7);
    Fill(source, texels);
    copy.Draw(source, destination);
    EXPECT_EQ(Read(destination), texels);

    RenderTarget multisampled;
    multisampled.Ensure(9, 7, 4, false);
    if (multisampled.samples() > 1) {
        EXPECT_THROW(copy.Draw(multisampled, destination), Engine::Exception);
    }
}

}  // namespace
