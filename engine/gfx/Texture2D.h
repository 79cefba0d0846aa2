// A picture for materials ("_BaseMap") and UI images (sprites): an RGBA image loaded
// through Resources from a PNG under the resource root ("Textures/ground" finds
// Textures/ground.png). A few pictures are built in, made in code, under names
// beginning with "Builtin/": "Builtin/Circle" (a filled disc), "Builtin/Ring" (a
// circle's outline), "Builtin/RoundedRect" (a box with rounded corners) and
// "Builtin/SoftDot" (a disc fading to its edge) — white on transparent, to be tinted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/PixelImage.h"

namespace Engine {

struct Texture2D {
    std::string name;
    PixelImage image;
};

// Registers the PNG loader with Resources (once at start-up; repeating is harmless).
void RegisterTextureLoader();
// A built-in picture or a loaded one; null when there is none (a file that cannot be
// decoded is logged as an error).
std::shared_ptr<const Texture2D> LoadTexture(std::string_view name);
// The built-in picture of that name, or null.
std::shared_ptr<const Texture2D> BuiltinTexture(std::string_view name);

}  // namespace Engine
