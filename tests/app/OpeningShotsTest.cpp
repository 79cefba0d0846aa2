// Every level as the player first sees it: at its first stroke wait the bullets fired on
// entering the level are frozen clear of the enemies that fired them, so none reads as
// part of its shooter and a stroke can be planned between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "app/GameHost.h"
#include "engine/core/LogCapture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/Level.h"
#include "game/Player.h"

namespace {

// For each level instance, at the first frame its hero waits for a stroke: the smallest
// ground distance between a bullet and an enemy, and how many bullets there were.
struct Opening {
    float closest = 1e9f;
    int bullets = 0;
};

class OpeningProbe : public Engine::Component {
public:
    std::shared_ptr<std::map<std::string, Opening>> seen;

    void LateUpdate() override {
        Engine::World& world = gameObject().world();
        Level* level = world.FindObjectOfType<Level>();
        if (!level || !level->player || !level->player->ring) return;
        const std::string name =
            level->gameObject().Name() + "#" + std::to_string(level->InstanceId());
        if (!level->player->ring->activeInHierarchy() || seen->count(name)) return;
        Opening& o = (*seen)[name];
        for (Bullet* b : world.FindObjectsOfType<Bullet>()) {
            ++o.bullets;
            for (Enemy* e : world.FindObjectsOfType<Enemy>()) {
                Engine::Vector3 d = b->transform().position() - e->transform().position();
                d.y = 0;
                o.closest = std::min(o.closest, d.magnitude());
            }
        }
    }
};

TEST(OpeningShots, NoLevelStartsWithABulletOverlappingAnEnemy) {
    Engine::LogCapture quiet;
    AppTesting::TempFolder folder;
    App::GameHost host(AppTesting::HeadlessAutoplay(folder / "data", 13));
    auto seen = std::make_shared<std::map<std::string, Opening>>();
    host.SetWorldReady([seen](Engine::World& world) {
        world.CreateGameObject("Probe").AddComponent<OpeningProbe>().seen = seen;
    });
    ASSERT_EQ(host.Run(), 0) << host.failure();
    ASSERT_EQ(seen->size(), 13u);
    int bullets = 0;
    for (const auto& [level, o] : *seen) {
        bullets += o.bullets;
        std::printf("%-28s %2d bullets, closest to an enemy %.2f\n", level.c_str(), o.bullets,
                    o.closest);
        // An enemy's body is 0.45 units round and a bullet's rim 0.28: clear by a margin.
        if (o.bullets) {
            EXPECT_GT(o.closest, 1.0f) << level;
        }
    }
    EXPECT_GT(bullets, 0) << "no level opened with a shot";
}

}  // namespace
