// The ordered level templates played after the tutorial, used cyclically by the level
// loop. Each template's root carries a Level. A data asset, shared and never changed.
// Its templates load when first played (the start-up reads only the level shown first);
// the rest are still loaded and checked once the first frame is on screen.
#pragma once

#include <vector>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/LazyAsset.h"

class LevelBundle {
public:
    // At least one entry; an entry may be null in bad data (the loop reports it).
    std::vector<Engine::LazyAsset<const Engine::GameObjectTemplate>> Levels;
};
