// The ordered level templates played after the tutorial, used cyclically by the level
// loop. Each template's root carries a Level. A data asset, shared and never changed.
#pragma once

#include <memory>
#include <vector>

#include "engine/resources/GameObjectTemplate.h"

class LevelBundle {
public:
    // At least one entry; an entry may be null in bad data (the loop reports it).
    std::vector<std::shared_ptr<const Engine::GameObjectTemplate>> Levels;
};
