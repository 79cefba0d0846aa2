/*
 * Keeps named colours and floats in two flat lists, each with its own count of live entries.
 * Setters and getters go through the same linear search over those first entries, so a name
 * appears at most once and keeps the place where it was first set. Clearing only resets the
 * counts, and later writes fill the old slots again, strings included.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace Engine {

namespace {

// Sets `name` among the first `count` entries, reusing a spare entry's storage for a new one.
template <typename T>
void Put(PooledVector<std::pair<std::string, T>>& list, int& count, std::string_view name,
         const T& value) {
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)].first == name) {
            list[static_cast<std::size_t>(i)].second = value;
            return;
        }
    // The list grows only when no spare slot is left: after Clear on a list of two, count is 0 and
    // size 2, so the next new name overwrites slot 0.
    if (static_cast<std::size_t>(count) == list.size()) list.emplace_back();
    auto& slot = list[static_cast<std::size_t>(count++)];
    slot.first.assign(name.data(), name.size());
    slot.second = value;
}

template <typename T>
const T* Find(const PooledVector<std::pair<std::string, T>>& list, int count,
              std::string_view name) {
    for (int i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)].first == name)
            return &list[static_cast<std::size_t>(i)].second;
    return nullptr;
}

template <typename T>
void CopyList(PooledVector<std::pair<std::string, T>>& to,
              const PooledVector<std::pair<std::string, T>>& from, int count) {
    // Only ever grows: shrinking would destroy the spare strings beyond the count.
    if (to.size() < static_cast<std::size_t>(count)) to.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        to[i].first.assign(from[i].first);
        to[i].second = from[i].second;
    }
}

}  // namespace

void MaterialPropertyBlock::SetColor(std::string_view property, const Color& c) {
    Put(colors_, colorCount_, property, c);
}

Color MaterialPropertyBlock::GetColor(std::string_view property) const {
    const Color* c = Find(colors_, colorCount_, property);
    return c ? *c : Color();
}

void MaterialPropertyBlock::SetFloat(std::string_view property, float value) {
    Put(floats_, floatCount_, property, value);
}

float MaterialPropertyBlock::GetFloat(std::string_view property) const {
    const float* f = Find(floats_, floatCount_, property);
    return f ? *f : 0.0f;
}

bool MaterialPropertyBlock::HasColor(std::string_view property) const {
    return Find(colors_, colorCount_, property) != nullptr;
}

bool MaterialPropertyBlock::HasFloat(std::string_view property) const {
    return Find(floats_, floatCount_, property) != nullptr;
}

void MaterialPropertyBlock::Clear() {
    colorCount_ = 0;
    floatCount_ = 0;
}

void MaterialPropertyBlock::CopyFrom(const MaterialPropertyBlock& other) {
    // Copying onto itself would change nothing, so it stops early.
    if (&other == this) return;
    CopyList(colors_, other.colors_, other.colorCount_);
    CopyList(floats_, other.floats_, other.floatCount_);
    colorCount_ = other.colorCount_;
    floatCount_ = other.floatCount_;
}

}  // namespace Engine
