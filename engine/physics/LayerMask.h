// Layers and layer masks. Every game object sits on one layer, 0 to 31; a mask is a
// 32-bit int with bit n set for layer n (layer 8 → 256, layer 12 → 4096), and ray casts
// take one to choose the layers they see. Layer 0 is "Default"; the game names its own
// layers with SetLayerName at start-up (the names are kept in the engine context).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}    // NOLINT: a mask is an int
    constexpr operator int() const { return value; }  // NOLINT

    static constexpr int LayerCount = 32;

    // The mask of the named layers. An unknown name throws std::invalid_argument, so a
    // misspelt layer fails loudly instead of giving a mask that sees nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    template <typename... Names>
    static int GetMask(const Names&... layerNames) {
        return GetMask({std::string_view(layerNames)...});
    }
    // The mask of one layer number; std::out_of_range outside 0..31.
    static int MaskOf(int layer);

    // The layer of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view layerName);
    // The name of a layer, or "" when it has none (or the number is out of range).
    static std::string LayerToName(int layer);
    // Names a layer; "" removes the name. std::out_of_range outside 0..31, and
    // std::invalid_argument for a name that another layer already has.
    static void SetLayerName(int layer, std::string_view name);
    // Back to "Default" alone (tests).
    static void ResetLayerNames();

    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

}  // namespace Engine
