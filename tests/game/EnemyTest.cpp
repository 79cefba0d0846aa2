/*
 * Runs enemies and their bullets in a small simulated scene, from health display to shots and the
 * end of a bullet's flight. The fixture writes prefab files and loads the bullet template that the
 * enemies fire; the tests then act on an enemy or instantiate a bullet, let frames pass, and read
 * the result from transforms, property blocks and the objects still alive. Expected colours come
 * from a default parameter table indexed by health. Anything that may be destroyed during the
 * frames is watched through a reference that can be tested afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameplayTestScene.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/EnemyView.h"
#include "game/GameParameter.h"
#include "game/HPBarSeparator.h"
#include "game/Level.h"
#include "game/LevelEditor.h"

using Engine::Color;
using Engine::Vector3;

namespace {

// An angle in degrees brought into (-180, 180].
float Signed(float degrees) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 355 becomes -5, and -180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

// Supplies the prefabs, a health display on request, and ways to read back bullets and body
// colours.
class EnemyTest : public GameplayTesting::SceneTest {
protected:
    EnemyTest() {
        // The files must exist before the load at the end of this constructor. The "." references
        // point the bullet's rb and meshRenderer at components of its own object.
        Write("Prefabs/Bullet.json", R"({"name": "Bullet", "components": [
            {"type": "MeshRenderer"},
            {"type": "SphereCollider", "radius": 0.2, "isTrigger": true},
            {"type": "Rigidbody", "useGravity": false},
            {"type": "Bullet", "speed": 10, "rb": {"ref": "."}, "meshRenderer": {"ref": "."}}]})");
        Write("Prefabs/Muzzle.json", R"({"name": "Muzzle"})");
        Write("Prefabs/Mark.json", R"({"name": "Mark"})");
        bulletTemplate = Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/Bullet");
    }

    // Finds the bullets of the whole world, so a test that fires twice must remove the first ones
    // before counting again.
    std::vector<Bullet*> Bullets() { return world().FindObjectsOfType<Bullet>(); }

    // An enemy with its health display: bar, separators, number, coloured body.
    EnemyView& WithView(Enemy& enemy) {
        // Held while the display is built and linked, then released before the enemy is activated,
        // so the view starts with all its references set.
        std::optional<Engine::World::ActivationGuard> guard(std::in_place, world());
        Engine::GameObject& canvas = Create("Canvas", &enemy.transform());
        Engine::GameObject& bar = Create("Bar", &canvas.transform());
        auto& slider = bar.AddComponent<Engine::Slider>();
        // A full bar to begin with; the view leaves this value alone until the first hit.
        slider.SetValue(1);
        auto& separators = bar.AddComponent<HPBarSeparator>();
        separators.separatorTemplate =
            Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/Mark");
        separators.barWidth = 120;
        auto& number = Create("Number", &canvas.transform()).AddComponent<Engine::Text>();
        auto& view = enemy.gameObject().AddComponent<EnemyView>();
        view.healthBar = &slider;
        view.canvasTransform = &canvas.transform();
        view.barSeparator = &separators;
        view.hpNumber = &number;
        view.meshRenderer = enemy.meshRenderer.Get();
        view.enemy = &enemy;
        guard.reset();
        world().Activate(enemy.gameObject());
        return view;
    }

    // Reads the colour from the renderer's property block, not from its material, so it still
    // reports the health colour after the dead material is put on.
    Color BodyColor(const Enemy& enemy) const {
        Engine::MaterialPropertyBlock block;
        enemy.meshRenderer->GetPropertyBlock(block);
        return block.GetColor("_BaseColor");
    }

    std::shared_ptr<const Engine::GameObjectTemplate> bulletTemplate;
    // A default-built table, the source of the expected colours and indices.
    const GameParameter colors;
};

}  // namespace

TEST_F(EnemyTest, ColoursComeFromTheTableByHealthWithTheLastEntryForAnythingBeyond) {
    struct Case {
        int health;
        int index;
    };
    // The index is the health held within 0 to 7: 8 and 9 fall back to 7, and -2 rises to 0.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {7, 7}, {8, 7}, {9, 7}, {-2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        EXPECT_EQ(colors.EnemyColorIndex(c.health), c.index);

        // A bullet takes the colour and a dimmer emission of the same entry.
        Engine::GameObject& go = Engine::Instantiate(*bulletTemplate);
        Bullet& bullet = *go.GetComponent<Bullet>();
        bullet.SetColor(c.health);
        Engine::MaterialPropertyBlock block;
        bullet.meshRenderer->GetPropertyBlock(block);
        const Color expected = colors.EnemyColors[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(block.GetColor("_BaseColor"), expected);
        EXPECT_EQ(block.GetColor("_EmissionColor"), expected * 0.8122524f);
        EXPECT_EQ(bullet.meshRenderer->sharedMaterial(), nullptr);  // no material copy
        Engine::DestroyImmediate(go);
    }
    // An empty table has no last entry to fall back on, so the lookup throws instead of returning
    // an index.
    const GameParameter empty = [] {
        GameParameter p;
        p.EnemyColors.clear();
        return p;
    }();
    EXPECT_THROW(empty.EnemyColorIndex(1), std::out_of_range);
}

TEST_F(EnemyTest, HitsLowerTheHealthShownByBarNumberAndColourUntilDeathHidesTheDisplay) {
    auto deadMat = std::make_shared<Engine::Material>();
    Enemy& enemy = MakeEnemy({0, 0, 0}, 3);
    enemy.deadMat = deadMat;
    EnemyView& view = WithView(enemy);
    std::vector<std::string> events;
    // The subscriptions are kept in locals so that they last through the hits below. Both streams
    // write to one list, which makes their order checkable: the fatal hit is reported as a hit
    // first and as a death after it.
    auto hits = enemy.GotHitStream().Subscribe([&] { events.emplace_back("hit"); });
    auto deaths = enemy.DeadStream().Subscribe([&] { events.emplace_back("dead"); });

    EXPECT_EQ(view.hpNumber->text(), "3");
    EXPECT_EQ(BodyColor(enemy), colors.EnemyColors[3]);
    EXPECT_FLOAT_EQ(view.healthBar->value(), 1.0f);  // before the first hit, as the template has it
    // The display faces the way the camera looks, after every frame's updates.
    camera().transform().SetEulerAngles({60, 20, 0});
    Frames(1);
    EXPECT_GT(Vector3::Dot(view.canvasTransform->forward(), camera().transform().forward()),
              0.9999f);

    enemy.GotHit();
    // One hit of three leaves 2 / 3 of the bar.
    EXPECT_NEAR(view.healthBar->value(), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(view.hpNumber->text(), "2");
    EXPECT_EQ(BodyColor(enemy), colors.EnemyColors[2]);
    EXPECT_FALSE(enemy.Dead());

    enemy.GotHit();
    enemy.GotHit();
    EXPECT_EQ(view.hpNumber->text(), "0");
    EXPECT_EQ(BodyColor(enemy),
              colors.EnemyColors[0]);  // the override stays under the dead material
    EXPECT_EQ(enemy.meshRenderer->sharedMaterial(), deadMat);
    EXPECT_FALSE(enemy._animator->enabled());
    EXPECT_FALSE(view.canvasTransform->gameObject().activeSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "hit", "hit", "dead"}));

    // The enemy goes at the end of the frame; its body stays as a corpse.
    Engine::GameObject& body = enemy.gameObject();
    Frames(1);
    // The body was taken by reference before the frame, because `enemy` itself no longer exists
    // here.
    EXPECT_EQ(body.GetComponent<Enemy>(), nullptr);
    EXPECT_NE(body.GetComponent<Engine::Animator>(), nullptr);
}

TEST_F(EnemyTest, SeparatorsMarkEachPointOfHealthAlongTheBar) {
    struct Case {
        int maxHealth;
        std::vector<float> marks;  // barWidth 120
    };
    // Marks stand at k * barWidth / maxHealth for k from 1 to maxHealth - 1. With 4 health the
    // spacing is 120 / 4 = 30, giving 30, 60 and 90; with 1 health there is nothing to divide.
    const Case cases[] = {{1, {}}, {2, {60}}, {4, {30, 60, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxHealth);
        Enemy& enemy = MakeEnemy({0, 0, 0}, c.maxHealth);
        EnemyView& view = WithView(enemy);
        const Engine::Transform& bar = view.barSeparator->transform();
        // Must stop the test on a mismatch, since the loop uses the child index to read the
        // expected marks.
        ASSERT_EQ(bar.childCount(), static_cast<int>(c.marks.size()));
        for (int k = 0; k < bar.childCount(); ++k) {
            auto* mark = bar.GetChild(k).GetComponent<Engine::RectTransform>();
            ASSERT_NE(mark, nullptr);
            EXPECT_NEAR(mark->anchoredPosition().x, c.marks[static_cast<std::size_t>(k)], 1e-4f);
            EXPECT_EQ(mark->anchoredPosition().y, 0.0f);
        }
        EXPECT_EQ(view.hpNumber->text(), std::to_string(c.maxHealth));
        Engine::DestroyImmediate(enemy.gameObject());
    }
}

TEST_F(EnemyTest, AShotLeavesTheMuzzleAlongTheEnemysFacingInTheColourOfItsHealth) {
    Engine::GameObject& group = Create("Enemies");
    Enemy& enemy = MakeEnemy({2, 0, 3}, 2, &group.transform());
    // A yaw of 90 turns the facing from +z to +x, which is why the checks below compare with
    // Vector3::right and expect travel along x.
    enemy.transform().SetEulerAngles({0, 90, 0});
    enemy.bullet = bulletTemplate;
    enemy.effect = Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/Muzzle");

    enemy.Shot();
    ASSERT_EQ(Bullets().size(), 1u);
    Bullet& bullet = *Bullets().front();
    // The bullet joins the enemy's parent, not the enemy, so it is not carried along by the
    // enemy's own movement. The muzzle effect goes to the same place.
    EXPECT_EQ(bullet.transform().parent(), &group.transform());
    EXPECT_EQ(Vector3::Distance(bullet.transform().position(), enemy.shotPos->position()), 0.0f);
    EXPECT_GT(Vector3::Dot(bullet.transform().forward(), Vector3::right), 0.999f);
    Engine::MaterialPropertyBlock block;
    bullet.meshRenderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_BaseColor"), colors.EnemyColors[2]);
    ASSERT_NE(group.transform().Find("Muzzle"), nullptr);

    // It flies straight on at its speed, one physics step at a time.
    const Vector3 start = bullet.transform().position();
    Frames(FramesFor(0.5));
    const Vector3 moved = bullet.transform().position() - start;
    // Speed 10 for 0.5 s is 5 units; the tolerance leaves room for movement that comes in whole
    // physics steps.
    EXPECT_NEAR(moved.x, 5.0f, 0.4f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-3f);
}

TEST_F(EnemyTest, ASpreadFiresSixBulletsTurnedWithinItsPitchAndYawRanges) {
    Engine::GameObject& group = Create("Enemies");
    Enemy& enemy = MakeEnemy({0, 0, 0}, 4, &group.transform());
    enemy.transform().SetEulerAngles({0, 30, 0});
    enemy.bullet = bulletTemplate;
    enemy.effect = Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/Muzzle");
    enemy.randX = {-5, 5};
    enemy.randY = {-20, 20};

    // A fixed seed makes the spread repeatable, which the second volley below relies on.
    Engine::Random::InitState(7);
    enemy.Shot2();
    const std::vector<Bullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 6u);
    // Each starts at the opposite extreme, so the first bullet sets both.
    float lowYaw = 180, highYaw = -180;
    for (Bullet* b : bullets) {
        EXPECT_EQ(b->transform().parent(), &group.transform());
        // The bullet's turn relative to the enemy's facing.
        const Vector3 turn =
            (Engine::Quaternion::Inverse(enemy.transform().rotation()) * b->transform().rotation())
                .eulerAngles();
        // Pitch is bounded by randX and yaw by randY. Taking the enemy's rotation out first
        // matters: with its yaw of 30, a world yaw of 45 is a turn of only 15.
        EXPECT_LE(std::abs(Signed(turn.x)), 5.0f + 1e-3f);
        EXPECT_LE(std::abs(Signed(turn.y)), 20.0f + 1e-3f);
        EXPECT_NEAR(Signed(turn.z), 0.0f, 1e-3f);
        lowYaw = std::min(lowYaw, Signed(turn.y));
        highYaw = std::max(highYaw, Signed(turn.y));
        Engine::MaterialPropertyBlock block;
        b->meshRenderer->GetPropertyBlock(block);
        EXPECT_EQ(block.GetColor("_BaseColor"), colors.EnemyColors[4]);
    }
    EXPECT_GT(highYaw - lowYaw, 1.0f);  // spread, not one direction six times
    // Bullets and effects share this parent, so effects are told apart by name; six bullets must
    // come with a single muzzle effect.
    int effects = 0;
    for (int i = 0; i < group.transform().childCount(); ++i)
        effects += group.transform().GetChild(i).gameObject().Name() == "Muzzle" ? 1 : 0;
    EXPECT_EQ(effects, 1);

    // The same seed gives the same spread.
    std::vector<Engine::Quaternion> first;
    // The rotations are copied before their bullets are destroyed. Left alive, the first six would
    // be found again and the next count would be 12.
    for (Bullet* b : bullets) {
        first.push_back(b->transform().rotation());
        Engine::DestroyImmediate(b->gameObject());
    }
    Engine::Random::InitState(7);
    enemy.Shot2();
    const std::vector<Bullet*> again = Bullets();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_LT(Engine::Quaternion::Angle(again[i]->transform().rotation(), first[i]), 1e-3f);
}

TEST_F(EnemyTest, OnlyAnObjectTaggedWallRemovesABullet) {
    struct Case {
        const char* tag;
        bool removed;
    };
    // The three blocks differ in nothing but their tag, so the tag alone decides the outcome.
    for (const Case& c : {Case{"Wall", true}, Case{"Untagged", false}, Case{"Player", false}}) {
        SCOPED_TRACE(c.tag);
        Engine::GameObject& bullet =
            Engine::Instantiate(*bulletTemplate, Vector3{0, 1, 0}, Engine::Quaternion::identity);
        Engine::GameObject& block = Create("Block");
        block.SetTag(c.tag);
        block.transform().SetPosition({0, 1, 3});
        // The near face is at z = 3 - 0.5 = 2.5. A bullet of radius 0.2 and speed 10 touches it
        // after about 0.23 s, well inside the second allowed.
        block.AddComponent<Engine::BoxCollider>().SetSize({4, 4, 1});
        // Becomes false once the bullet is destroyed, when the plain reference may no longer be
        // used.
        Engine::Ref<Engine::GameObject> watch(bullet);
        Frames(FramesFor(1.0));
        EXPECT_EQ(!watch, c.removed);
        // Clears away a bullet that passed through, so that it does not fly on into the next case.
        if (watch) Engine::DestroyImmediate(*watch);
        Engine::DestroyImmediate(block);
    }
}

TEST_F(EnemyTest, ABulletIsRemovedOnceItLeavesItsArenaOrHasFlownLongEnoughToCrossIt) {
    // A level whose field is 10 × 10 around the origin; its walls would stand 1.5 beyond.
    std::optional<Engine::World::ActivationGuard> guard(std::in_place, world());
    Engine::GameObject& levelRoot = Create("Level");
    levelRoot.AddComponent<Level>();
    Engine::GameObject& ground = Create("Ground", &levelRoot.transform());
    auto& editor = ground.AddComponent<Z_Game::LevelEditor>();
    editor.width = 10;
    editor.height = 10;
    ground.SetActive(false);  // only its size is wanted here
    Engine::GameObject& enemies = Create("Enemies", &levelRoot.transform());
    guard.reset();
    world().Activate(levelRoot);

    struct Case {
        const char* what;
        Engine::Transform* parent;
        Vector3 euler;  // pitch, yaw
        float speed;
        double aliveAt, goneBy;  // seconds
    };
    // 6.5 is half the field, 5, plus the 1.5 to the walls. The diagonal is 2 * 9.19 = 18.38 units,
    // so at speed 10 the upward bullet should vanish at about 1.84 s.
    const float across = 2 * std::hypot(6.5f, 6.5f);  // corner to corner, walls included
    // Each case brackets the expected moment of removal, alive at one time and gone by the other.
    // The flat shots cover 6.5 units at speed 10 in 0.65 s, hence 0.6 and 0.7.
    const Case cases[] = {
        // Flat, over where no wall stands: gone 6.5 units out.
        {"flat", &enemies.transform(), {0, 0, 0}, 10, 0.6, 0.7},
        {"sideways", &enemies.transform(), {0, 90, 0}, 10, 0.6, 0.7},
        // Straight up it never leaves the field: gone once it could have crossed it.
        {"up", &enemies.transform(), {-90, 0, 0}, 10, across / 10 - 0.05, across / 10 + 0.05},
        // With no level around it, after MaxFlight units.
        {"no level",
         nullptr,
         {-90, 0, 0},
         100,
         Bullet::MaxFlight / 100 - 0.05,
         Bullet::MaxFlight / 100 + 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::GameObject& go = Engine::Instantiate(*bulletTemplate, Vector3{0, 1, 0},
                                                     Engine::Quaternion::Euler(c.euler));
        // Set before any frame runs, so the whole flight is at the case's speed.
        go.GetComponent<Bullet>()->speed = c.speed;
        // The parent is what places the bullet inside a level; without one, only the MaxFlight
        // limit applies.
        if (c.parent) go.transform().SetParent(c.parent, true);
        Engine::Ref<Engine::GameObject> watch(go);
        Frames(FramesFor(c.aliveAt));
        EXPECT_TRUE(watch) << "gone too early";
        // Runs only the remaining time, so both checks are measured from the same launch.
        Frames(FramesFor(c.goneBy - c.aliveAt));
        EXPECT_FALSE(watch) << "still flying";
        if (watch) Engine::DestroyImmediate(*watch);
    }
}

TEST_F(EnemyTest, TheExtraVolumeIsPlacedAtItsOffsetFromTheEnemy) {
    // The offset and both references are filled in before activation, so the enemy has them when
    // it starts.
    std::optional<Engine::World::ActivationGuard> guard(std::in_place, world());
    Enemy& enemy = MakeEnemy({2, 0, 3}, 1);
    Engine::GameObject& fuzzy = Create("Fuzzy", &enemy.transform());
    auto& outer = enemy.gameObject().AddComponent<Engine::CapsuleCollider>();
    outer.SetIsTrigger(true);
    enemy.fuzzy = &fuzzy.transform();
    enemy.fuzzyCollider = &outer;
    enemy.fuzzyPos = {0, 1, 0.5f};
    guard.reset();
    world().Activate(enemy.gameObject());
    Frames(1);
    // The transform is checked in world space, (2, 0, 3) + (0, 1, 0.5) = (2, 1, 3.5), while the
    // collider's centre is relative to the enemy and equals the bare offset.
    EXPECT_EQ(fuzzy.transform().position(), Vector3(2, 1, 3.5f));
    EXPECT_EQ(outer.center(), Vector3(0, 1, 0.5f));
}
