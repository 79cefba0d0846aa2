/*
 * Translates between layer names, numbers and mask bits over one table of 32 names held in the
 * current engine context. Lookups report a miss with -1 or an empty string, while building a mask
 * or naming a layer throws on bad input. Names stay unique because SetLayerName() searches the
 * table before it writes.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <stdexcept>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {
// The project's layer names, kept in the engine context; main thread only, like the rest
// of the scene.
struct LayerNames {
    // Fills slot 0 only; the other 31 start as empty strings, which mean unnamed.
    std::array<std::string, LayerMask::LayerCount> names = {"Default"};
};
std::array<std::string, LayerMask::LayerCount>& Names() {
    return EngineContext::Current().Part<LayerNames>().names;
}

void CheckLayer(int layer) {
    if (layer < 0 || layer >= LayerMask::LayerCount) throw std::out_of_range("layer must be 0..31");
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = NameToLayer(name);
        if (layer < 0)
            throw std::invalid_argument("LayerMask.GetMask: no layer named \"" + std::string(name) +
                                        "\"");
        // Repeating a name changes nothing, and an empty list gives 0.
        mask |= MaskOf(layer);
    }
    return mask;
}

int LayerMask::MaskOf(int layer) {
    CheckLayer(layer);
    // Shifted as unsigned because layer 31 lands on the sign bit; its mask is a negative int.
    return static_cast<int>(1u << layer);
}

int LayerMask::NameToLayer(std::string_view layerName) {
    // Without this, an empty name would match the first unnamed layer. It also lets SetLayerName()
    // clear any number of layers without a duplicate error.
    if (layerName.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LayerCount; ++i)
        if (names[i] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LayerCount) return {};
    return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    CheckLayer(layer);
    const int other = NameToLayer(name);
    // Giving a layer the name it already has is allowed.
    if (other >= 0 && other != layer)
        throw std::invalid_argument("layer " + std::to_string(other) + " is already named \"" +
                                    std::string(name) + "\"");
    Names()[layer] = std::string(name);
}

void LayerMask::ResetLayerNames() {
    Names() = {"Default"};
}

}  // namespace Engine
