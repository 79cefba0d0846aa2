/*
 * Checks how a picture is shrunk into mipmap levels and how it reaches the driver as a texture.
 * The PixelImageTest cases work in memory alone: one covers the sizes of the whole chain, the
 * other the rounding of a single halving. The GfxTextureTest case needs a GL context and compares
 * uploaded levels, read back through ReadLevel, with those glGenerateMipmap makes from the same
 * picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "GfxTestSupport.h"
#include "engine/gfx/PixelImage.h"
#include "engine/gfx/TextureCache.h"

using Engine::Color32;
using Engine::PixelImage;

namespace {

// A picture with detail at every scale: channels vary with x, y and their product.
PixelImage Pattern(int width, int height) {
    // Values wrap at 256, so neighbours can jump: red is 222 at x = 6 and 3 at x = 7. Alpha is a
    // checkerboard of 40 and 255, so a 2 × 2 block averages 147.5 and rounding matters.
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(
                x, y,
                {static_cast<std::uint8_t>(x * 37 % 256), static_cast<std::uint8_t>(y * 53 % 256),
                 static_cast<std::uint8_t>((x * y * 11 + 7) % 256),
                 static_cast<std::uint8_t>((x + y) % 2 ? 255 : 40)});
    return image;
}

TEST(PixelImageTest, MipmapLevelsHalveEachSideDownToOnePixel) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> sizes;
    };
    // Sides halve rounding down, and one that reaches 1 stays there while the other goes on: 5 × 3
    // gives 2 × 1, then 1 × 1.
    const Case cases[] = {
        {1, 1, {{1, 1}}},
        {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 6, {{1, 6}, {1, 3}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const std::vector<PixelImage> levels = Engine::MipmapLevels(Pattern(c.width, c.height));
        // Must stop on a mismatch, since the loop indexes c.sizes by level.
        ASSERT_EQ(levels.size(), c.sizes.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.sizes[i].first) << "level " << i;
            EXPECT_EQ(levels[i].height, c.sizes[i].second) << "level " << i;
        }
    }
}

TEST(PixelImageTest, AHalvedPixelIsTheRoundedMeanOfTheBlockItCoversOddEdgesIncluded) {
    PixelImage even(2, 2);
    even.SetPixel(0, 0, {0, 10, 255, 255});
    even.SetPixel(1, 0, {1, 20, 255, 0});
    even.SetPixel(0, 1, {0, 30, 255, 0});
    even.SetPixel(1, 1, {1, 40, 255, 0});
    // Colour is averaged without regard to alpha: green is 100 / 4 = 25 although three of the four
    // pixels are transparent.
    const Color32 e = Engine::HalfSize(even).Pixel(0, 0);
    EXPECT_EQ(e.r, 1);  // 2 / 4 = 0.5 rounds up
    EXPECT_EQ(e.g, 25);
    EXPECT_EQ(e.b, 255);
    EXPECT_EQ(e.a, 64);  // 255 / 4 = 63.75

    // A last odd column belongs to the block beside it: nothing is dropped.
    PixelImage odd(3, 1);
    odd.SetPixel(0, 0, {0, 0, 0, 0});
    odd.SetPixel(1, 0, {90, 0, 0, 0});
    odd.SetPixel(2, 0, {255, 0, 0, 0});
    // All three columns count: (0 + 90 + 255) / 3 = 115, where the first two alone would give 45.
    EXPECT_EQ(Engine::HalfSize(odd).Pixel(0, 0).r, 115);
}

class GfxTextureTest : public Testing::GfxFixture {};

// The level as the driver holds it, top row first as uploaded.
PixelImage ReadLevel(GLuint texture, int level) {
    // The texture stays bound afterwards, so a caller must bind its own again before querying
    // parameters.
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    PixelImage image(w, h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

TEST_F(GfxTextureTest, MipmappedUploadsHoldTheLevelsTheDriverWouldMakeAndPlainOnesOneLevel) {
    if (Engine::Gl::IsEs()) GTEST_SKIP() << "reading texture levels back needs desktop GL";
    const PixelImage picture = Pattern(64, 32);

    // The driver's own levels of the same picture, for comparison.
    Engine::Gl::Texture reference = Engine::TextureCache::Upload(picture);
    glBindTexture(GL_TEXTURE_2D, reference.get());
    // glGenerateMipmap stops at the texture's maximum level, so the limit is raised first to let
    // the driver build the whole chain over the uploaded one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glGenerateMipmap(GL_TEXTURE_2D);

    Engine::Gl::Texture ours = Engine::TextureCache::Upload(picture);
    GLint maxLevel = 0, minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, ours.get());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(maxLevel, 6);  // 64 × 32 down to 1 × 1
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    for (int level = 0; level <= 6; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const PixelImage a = ReadLevel(ours.get(), level);
        const PixelImage b = ReadLevel(reference.get(), level);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int worst = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i)
            worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
        // Each level is rounded from the one before, so the last few may be a step further.
        EXPECT_LE(worst, level < 5 ? 1 : 2);
    }

    Engine::Gl::Texture plain =
        Engine::TextureCache::Upload(picture, Engine::TextureCache::Filtering::Plain);
    glBindTexture(GL_TEXTURE_2D, plain.get());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // With a maximum level of 0 the texture is complete with its single level, and GL_LINEAR reads
    // no other.
    EXPECT_EQ(maxLevel, 0);
    EXPECT_EQ(minFilter, GL_LINEAR);
    Engine::Gl::CheckError("texture test");
}

}  // namespace
