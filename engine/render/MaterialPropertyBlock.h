// Per-renderer values of named shader properties, drawn over the renderer's shared
// material without touching it (colours such as "_BaseColor", "_EmissionColor"; floats).
// Meant to be made once and reused: Clear and the setters keep its storage, and copying
// a block into a renderer (Renderer::SetPropertyBlock) or back (GetPropertyBlock) reuses
// the destination's storage too, so changing a colour allocates nothing in the steady state.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/RecyclingPool.h"
#include "engine/math/Color.h"

namespace Engine {

class MaterialPropertyBlock {
public:
    MaterialPropertyBlock() = default;

    void SetColor(std::string_view property, const Color& c);
    // The colour set for `property`, or transparent black when none is.
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const {
        return HasColor(property) || HasFloat(property);
    }

    // Removes every value; keeps the storage.
    void Clear();
    bool isEmpty() const { return colorCount_ == 0 && floatCount_ == 0; }

    // Replaces this block's values with `other`'s, reusing this block's storage.
    void CopyFrom(const MaterialPropertyBlock& other);

    // Values in the order first set.
    int colorCount() const { return colorCount_; }
    const std::pair<std::string, Color>& colorAt(int i) const {
        return colors_[static_cast<std::size_t>(i)];
    }
    int floatCount() const { return floatCount_; }
    const std::pair<std::string, float>& floatAt(int i) const {
        return floats_[static_cast<std::size_t>(i)];
    }

private:
    // Entries past the count are spare storage kept from earlier use.
    PooledVector<std::pair<std::string, Color>> colors_;
    PooledVector<std::pair<std::string, float>> floats_;
    int colorCount_ = 0;
    int floatCount_ = 0;
};

}  // namespace Engine
