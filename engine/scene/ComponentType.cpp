/*
 * Numbers each concrete component type by its index in the table that Cast reads.
 */
#include "engine/scene/ComponentType.h"

#include <typeindex>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace Engine {

int ComponentType::RowOf(const Component& component) {
    static std::unordered_map<std::type_index, int> rowByType;
    const auto [it, added] =
        rowByType.try_emplace(std::type_index(typeid(component)), static_cast<int>(rows_.size()));
    // try_emplace took the size before this append, so number and row match.
    if (added) rows_.emplace_back();
    return it->second;
}

}  // namespace Engine
