// The game's shared tuning values, one data asset referenced by every component that
// needs them: the longest stroke the player may draw (world units) and the enemy colour
// table, indexed by an enemy's current health.
#pragma once

#include <vector>

#include "engine/math/Color.h"

class GameParameter {
public:
    // World units of path per stroke.
    float MaxStamina = 30;
    // RGBA, 0 to 1; entry i colours an enemy (and its bullets) with health i.
    std::vector<Engine::Color> EnemyColors = {
        {0.99f, 0.82f, 0.13f, 1}, {0.63f, 0.94f, 0.15f, 1}, {0.25f, 0.72f, 0.96f, 1},
        {0.94f, 0.38f, 1.00f, 1}, {0.50f, 0.05f, 0.84f, 1}, {1.00f, 0.44f, 0.00f, 1},
        {0.56f, 0.56f, 0.56f, 1}, {0.24f, 0.24f, 0.24f, 1},
    };

    // The table entry for a health: the last entry for a health at or past the end, the
    // first for a negative one. An empty table is a data error (std::out_of_range).
    int EnemyColorIndex(int health) const;
    const Engine::Color& EnemyColor(int health) const;

    // The values above, for a component that has no asset: made once.
    static const GameParameter& Defaults();
};
