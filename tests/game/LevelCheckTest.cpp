/*
 * Builds small levels by hand, runs the level check on them and compares its verdict with a table.
 * A case fills a fresh level with enemies or other objects, and CheckLevel either returns quietly
 * or throws a TemplateError, whose file, object path, field and problem text are then compared. No
 * frame runs between building and checking, so the objects are judged exactly where they were
 * placed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "GameplayTestScene.h"
#include "engine/resources/ResourceError.h"
#include "game/Barrel.h"
#include "game/Bullet.h"
#include "game/LevelCheck.h"
#include "game/LevelEditor.h"

using Engine::Vector3;

namespace {

class LevelCheckTest : public GameplayTesting::SceneTest {};

}  // namespace

TEST_F(LevelCheckTest, ALevelThatCouldNeverEndIsRefusedNamingTheObjectAndTheField) {
    struct Case {
        const char* what;
        // Fills the level made with its hero at heroAt: a 10 × 10 field unless `noField`.
        std::function<void(Level&)> fill;
        Vector3 heroAt;
        bool noField;
        const char* objectPath;  // empty: the level passes
        const char* field;
        const char* problem;  // part of it
    };
    // Gives back a filler that puts one enemy at the given point. The point is captured by value
    // because the filler runs later, from the loop, when the parameter is long gone.
    auto enemyAt = [this](Vector3 at) {
        return [this, at](Level& level) { MakeEnemy(at, 1, level.enemyParent.Get()); };
    };
    const Case cases[] = {
        {"an enemy on the field", enemyAt({4.5f, 0, -4.5f}), {0, 0, -4}, false, "", "", ""},
        {"no enemy",
         [](Level&) {},
         {0, 0, -4},
         false,
         "Level/Enemies",
         "Level.enemyParent",
         "no enemy"},
        {"only a bullet and an effect under the enemy node",
         [this](Level& level) {
             // Neither child has an Enemy component, so the node must still count as empty: being
             // a child of it is not enough.
             Create("Bullet", level.enemyParent.Get()).AddComponent<Bullet>();
             Create("Muzzle flash", level.enemyParent.Get());
         },
         {0, 0, -4},
         false,
         "Level/Enemies",
         "Level.enemyParent",
         "no enemy"},
        {"an enemy far out",
         enemyAt({1e38f, 0, 1e38f}),
         {0, 0, -4},
         false,
         "Level/Enemies/Enemy",
         "position",
         "(1e+38, 0, 1e+38) is off the arena (x within ±5 and z within ±5)"},
        {"an enemy just off the field",
         enemyAt({0, 0, 5.5f}),
         {0, 0, -4},
         false,
         "Level/Enemies/Enemy",
         "position",
         "off the arena"},
        {"a level without a field: the largest",
         enemyAt({49, 0, -49}),
         {0, 0, -4},
         true,
         "",
         "",
         ""},
        {"a level without a field, an enemy beyond the largest",
         enemyAt({51, 0, 0}),
         {0, 0, -4},
         true,
         "Level/Enemies/Enemy",
         "position",
         "x within ±50 and z within ±50"},
        {"the hero off the field",
         enemyAt({0, 0, 0}),
         {-6, 0, 0},
         false,
         "Level/Hero",
         "position",
         "off the arena"},
        {"a barrel off the field",
         [this](Level& level) {
             MakeEnemy({0, 0, 0}, 1, level.enemyParent.Get());
             Engine::GameObject& barrel = Create("Barrel", &level.transform());
             barrel.transform().SetPosition({0, 0, -7});
             barrel.AddComponent<Barrel>();
         },
         {0, 0, -4},
         false,
         "Level/Barrel",
         "position",
         "off the arena"},
    };
    // The bounds are half the field's size either way: 10 × 10 gives ±5, so an enemy at 4.5 passes
    // and one at 5.5 is refused. Without a LevelEditor the bounds are ±50, so 49 passes and 51
    // does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level& level = MakeLevel(c.heroAt);
        if (!c.noField) {
            Engine::GameObject& ground = Create("Ground", &level.transform());
            ground.SetActive(false);  // its size is all the check reads
            auto& editor = ground.AddComponent<Z_Game::LevelEditor>();
            editor.width = 10;
            editor.height = 10;
        }
        c.fill(level);
        // Holds a copy of the error beyond the catch block, and staying empty means the level
        // passed.
        std::optional<Engine::TemplateError> error;
        try {
            Game::CheckLevel(level, "Levels/L.json");
        } catch (const Engine::TemplateError& e) {
            error = e;
        }
        if (c.objectPath[0] == '\0') {
            EXPECT_FALSE(error) << error->what();
        } else if (!error) {
            ADD_FAILURE() << "not refused";
        } else {
            EXPECT_EQ(error->file(), "Levels/L.json");
            EXPECT_EQ(error->objectPath(), c.objectPath);
            EXPECT_EQ(error->field(), c.field);
            // The path and the field must match exactly, but the problem needs only to contain the
            // expected text, so most rows can leave out the coordinates.
            EXPECT_NE(error->problem().find(c.problem), std::string::npos) << error->problem();
        }
        // Takes the ground, enemies and barrel along, since they hang below the level, so the next
        // case starts without them.
        Engine::DestroyImmediate(level.gameObject());
    }
}
