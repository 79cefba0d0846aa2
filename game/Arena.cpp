/*
 * Derives a level's field from its LevelEditor's cell counts, halved into extents either side of
 * the origin, and tests points by x and z alone, edges included.
 */
#include "game/Arena.h"

#include <cmath>

#include "game/LevelEditor.h"

namespace Game {

bool Arena::Contains(const Engine::Vector3& p, float margin) const {
    return std::abs(p.x) <= halfWidth + margin && std::abs(p.z) <= halfDepth + margin;
}

std::optional<Arena> Arena::Of(const Engine::GameObject& level) {
    const auto* editor = level.GetComponentInChildren<Z_Game::LevelEditor>(true);
    if (!editor) return std::nullopt;
    return Arena{static_cast<float>(editor->width) * 0.5f,
                 static_cast<float>(editor->height) * 0.5f};
}

}  // namespace Game
