/*
 * Validates a loaded level by throwing on the first problem found. The enemy count comes first,
 * then the hero, the enemies and the barrels are each tested against one arena. The two text
 * helpers build the object path and the position that the error reports.
 */
#include "game/LevelCheck.h"

#include <cstdio>

#include "engine/resources/ResourceError.h"
#include "engine/scene/GameObject.h"
#include "game/Arena.h"
#include "game/Barrel.h"
#include "game/Enemy.h"
#include "game/Level.h"
#include "game/Player.h"

namespace Game {

namespace {

// "Level01/Enemies/Enemy2": the object's names from the level's root down.
std::string PathOf(const Engine::GameObject& go, const Engine::GameObject& root) {
    std::string path = go.Name();
    // The climb ends at root, or at an object without a parent if go is not below root.
    for (const Engine::Transform* at = &go.transform();
         &at->gameObject() != &root && at->parent();) {
        at = at->parent();
        path = at->gameObject().Name() + "/" + path;
    }
    return path;
}

std::string Text(const Engine::Vector3& p) {
    // Three %g numbers take at most about a dozen characters each, so 96 is ample.
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

}  // namespace

void CheckLevel(const Level& level, const std::string& file) {
    const Engine::GameObject& root = level.gameObject();
    if (level.CountEnemies() == 0) {
        // CountEnemies also gives 0 when enemyParent is unset; the error then names the root.
        const std::string node =
            level.enemyParent ? PathOf(level.enemyParent->gameObject(), root) : root.Name();
        throw Engine::TemplateError(file, node, "Level.enemyParent",
                                    "the level has no enemy to kill");
    }

    const Arena arena = Arena::Of(root).value_or(Arena::Largest());
    auto onArena = [&](const Engine::GameObject& go) {
        const Engine::Vector3 p = go.transform().position();
        if (arena.Contains(p)) return;
        char bounds[96];
        std::snprintf(bounds, sizeof bounds, "x within ±%g and z within ±%g", arena.halfWidth,
                      arena.halfDepth);
        throw Engine::TemplateError(file, PathOf(go, root), "position",
                                    Text(p) + " is off the arena (" + bounds + ")");
    };
    // An unset player is skipped here; Level::RunAsync throws for it.
    if (level.player) onArena(level.player->gameObject());
    for (const Enemy* enemy : root.GetComponentsInChildren<Enemy>(true))
        onArena(enemy->gameObject());
    for (const Barrel* barrel : root.GetComponentsInChildren<Barrel>(true))
        onArena(barrel->gameObject());
}

}  // namespace Game
