// A level's playing field in the ground plane: the width × height grid of unit cells that
// its LevelEditor lays out, centred on the world origin (x across, z up the screen). What
// plays stands on it; a bullet that leaves it (with a margin for the boundary walls) has
// left the level for good.
#pragma once

#include <optional>

#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

namespace Game {

struct Arena {
    // The most cells a field has along either axis; also the field assumed for a level
    // without a LevelEditor.
    static constexpr int MaxCells = 100;

    float halfWidth = 0;  // world units, along x
    float halfDepth = 0;  // world units, along z

    // Whether (x, z) lies on the field or within `margin` world units of its edge.
    bool Contains(const Engine::Vector3& p, float margin = 0) const;

    // The field of the level rooted at `level`, from the first LevelEditor in its tree
    // (inactive objects included); none when it has none.
    static std::optional<Arena> Of(const Engine::GameObject& level);
    // The largest field there is: MaxCells × MaxCells.
    static Arena Largest() { return {MaxCells * 0.5f, MaxCells * 0.5f}; }
};

}  // namespace Game
