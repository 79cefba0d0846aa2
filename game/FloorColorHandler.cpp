/*
 * Picks the floor's material from the level number, after checking that there is a list and a
 * floor.
 */
#include "game/FloorColorHandler.h"

#include <stdexcept>
#include <string>

#include "engine/core/Exception.h"
#include "game/LevelIndex.h"

namespace Z_Game::Scripts {

void FloorColorHandler::StartLevel(int level) {
    if (materials.empty()) throw std::out_of_range("FloorColorHandler: no floor materials");
    if (!floor) throw Engine::Exception("FloorColorHandler: floor is missing");
    // With 3 materials, level 4 gets materials[1].
    floor->SetSharedMaterial(materials[Game::LevelIndex::Cycle(level, materials.size())]);
}

}  // namespace Z_Game::Scripts
