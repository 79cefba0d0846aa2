/*
 * Turns a texture name into a picture. Built-in names are tried first, from a set drawn in code
 * out of distance formulas; other names go to Resources, which uses the PNG loader registered
 * here. LoadTexture converts exceptions into a logged error and a null result, so its callers test
 * for null instead of catching.
 */
#include "engine/gfx/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {

constexpr int kBuiltinSize = 128;

// Coverage of a shape given its signed distance in pixels (negative inside), smoothed
// over one pixel so the edges are not jagged.
std::uint8_t Coverage(float distance) {
    // The edge itself (distance 0) gives 0.5 * 255, rounded to 128; half a pixel inside is fully
    // opaque and half a pixel outside fully clear.
    return static_cast<std::uint8_t>(std::lround(std::clamp(0.5f - distance, 0.0f, 1.0f) * 255));
}

// Calls alphaAt with each pixel's centre measured from the middle of the image, so both
// coordinates run from -63.5 to 63.5. The colour is white throughout and only alpha carries the
// shape.
template <typename Shape>
std::shared_ptr<const Texture2D> Make(std::string name, Shape alphaAt) {
    auto texture = std::make_shared<Texture2D>();
    texture->name = std::move(name);
    texture->image = PixelImage(kBuiltinSize, kBuiltinSize);
    for (int y = 0; y < kBuiltinSize; ++y)
        for (int x = 0; x < kBuiltinSize; ++x) {
            const float px = x + 0.5f - kBuiltinSize * 0.5f;
            const float py = y + 0.5f - kBuiltinSize * 0.5f;
            texture->image.SetPixel(x, y, {255, 255, 255, alphaAt(px, py)});
        }
    return texture;
}

std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> MakeBuiltins() {
    // 63 pixels: the outermost pixel centres lie 63.5 from the middle, where coverage has dropped
    // to 0, so the shapes are not cut off at the border.
    const float r = kBuiltinSize * 0.5f - 1;
    std::map<std::string, std::shared_ptr<const Texture2D>, std::less<>> all;
    all["Builtin/Circle"] =
        Make("Builtin/Circle", [r](float x, float y) { return Coverage(std::hypot(x, y) - r); });
    all["Builtin/Ring"] = Make("Builtin/Ring", [r](float x, float y) {
        // A band around radius 53.55 with a half-width of 9.45, so it spans about 44.1 to 63.
        return Coverage(std::fabs(std::hypot(x, y) - r * 0.85f) - r * 0.15f);
    });
    all["Builtin/RoundedRect"] = Make("Builtin/RoundedRect", [r](float x, float y) {
        const float corner = r * 0.35f;
        // How far the point lies beyond an inner box of half-size 40.95, which is then grown by
        // the corner radius of 22.05. At (63, 0), qx is 22.05 and qy is negative, so the distance
        // comes out as 0, on the edge.
        const float qx = std::fabs(x) - (r - corner);
        const float qy = std::fabs(y) - (r - corner);
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // The min term is non-zero only within the inner box, where it keeps the distance
        // negative.
        return Coverage(outside + std::min(std::max(qx, qy), 0.0f) - corner);
    });
    all["Builtin/SoftDot"] = Make("Builtin/SoftDot", [r](float x, float y) {
        const float t = std::clamp(1 - std::hypot(x, y) / r, 0.0f, 1.0f);
        // A smoothstep curve, flat at the centre and at the rim; halfway out, alpha is about half.
        return static_cast<std::uint8_t>(std::lround(t * t * (3 - 2 * t) * 255));
    });
    return all;
}

}  // namespace

void RegisterTextureLoader() {
    Resources::RegisterLoader<Texture2D>(
        {".png"}, [](std::span<const std::byte> bytes, const std::string& file) {
            auto texture = std::make_shared<Texture2D>();
            texture->name = file;
            texture->image = DecodeImage(bytes.data(), bytes.size(), file);
            return texture;
        });
}

std::shared_ptr<const Texture2D> BuiltinTexture(std::string_view name) {
    // Drawn at the first call and then shared by all callers for the rest of the process.
    static const auto builtins = MakeBuiltins();
    const auto it = builtins.find(name);
    return it == builtins.end() ? nullptr : it->second;
}

std::shared_ptr<const Texture2D> LoadTexture(std::string_view name) {
    if (name.empty()) return nullptr;
    // Looked up before Resources, so a file cannot replace a built-in picture of the same name.
    if (auto builtin = BuiltinTexture(name)) return builtin;
    std::shared_ptr<const Texture2D> texture;
    try {
        // Lets loading work even if start-up did not register the loader.
        if (!Resources::HasLoader<Texture2D>()) RegisterTextureLoader();
        texture = Resources::Load<Texture2D>(name);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("texture ") + std::string(name) + ": " + e.what());
    }
    return texture;
}

}  // namespace Engine
