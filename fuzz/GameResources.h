// Setup of the targets that read game data: every type registered, the game's resources
// as the root, and the game scene and level bundle held loaded, so the templates and
// assets an input names come from the loader's cache instead of the disk each time.
// Called from LLVMFuzzerInitialize: the loading takes seconds under the sanitizers and
// must not count against the first input's time limit.
#pragma once

#include <memory>
#include <vector>

#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/Resources.h"
#include "fuzz/FuzzSupport.h"
#include "game/GameTypes.h"
#include "game/LevelBundle.h"

namespace Fuzz {

inline void GameResourcesOnce() {
    static const std::vector<std::shared_ptr<const void>> held = [] {
        Quiet();
        Engine::Resources::SetRoot(INKBLADE_RESOURCE_DIR);
        RegisterAllGameTypes();
        return std::vector<std::shared_ptr<const void>>{
            Engine::Resources::Load<Engine::GameObjectTemplate>("Scenes/Game"),
            Engine::Resources::Load<LevelBundle>("Data/LevelBundle"),
        };
    }();
    Require(held[0] && held[1], "the game's resources load");
}

}  // namespace Fuzz
