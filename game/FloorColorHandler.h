// Gives the level floor one of a list of materials, cycling through the list by level.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Z_Game::Scripts {

class FloorColorHandler : public Engine::Component {
public:
    Engine::Ref<Engine::MeshRenderer> floor;
    std::vector<std::shared_ptr<Engine::Material>> materials;  // at least one

    // `level` is the number of levels won; level i gets materials[i mod count] as the
    // floor's shared material, a negative level the first (the level-index rule). No
    // material or no floor throws std::out_of_range / Engine::Exception and leaves the
    // floor as it was.
    void StartLevel(int level);
};

}  // namespace Z_Game::Scripts
