#include "game/FloorColorHandler.h"

#include <stdexcept>
#include <string>

#include "engine/core/Exception.h"

namespace Z_Game::Scripts {

void FloorColorHandler::StartLevel(int level) {
    if (materials.empty()) throw std::out_of_range("FloorColorHandler: no floor materials");
    if (level < 0) throw std::out_of_range("FloorColorHandler: level " + std::to_string(level) + " is negative");
    if (!floor) throw Engine::Exception("FloorColorHandler: floor is missing");
    floor->SetSharedMaterial(materials[static_cast<std::size_t>(level) % materials.size()]);
}

}  // namespace Z_Game::Scripts
