#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Clock.h"

#include "GameplayTestScene.h"
#include "engine/resources/Instantiate.h"
#include "engine/scene/Time.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/Level.h"

using Engine::Vector3;

namespace {

class LevelTest : public GameplayTesting::SceneTest {
protected:
    LevelTest() {
        Write("Prefabs/Bullet.json", R"({"name": "Bullet", "components": [
            {"type": "SphereCollider", "radius": 0.2, "isTrigger": true},
            {"type": "Rigidbody", "useGravity": false},
            {"type": "Bullet", "speed": 10, "rb": {"ref": "."}}]})");
        bulletTemplate = Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/Bullet");
        level = &MakeLevel({0, 0, -6});
        level->SetVibrator(&vibrator);
        hero = level->player.Get();
    }

    // An enemy whose animation fires one bullet each time it starts; it faces `facing`.
    Enemy& Shooter(Vector3 at, float facing) {
        Enemy& e = MakeEnemy(at, 1, level->enemyParent.Get(),
                             GameplayTesting::Controller({GameplayTesting::State(
                                 "Shoot", 0.5f, false, {{0, "Shot", {}}})}));
        e.transform().SetEulerAngles({0, facing, 0});
        e.bullet = bulletTemplate;
        return e;
    }
    Enemy& Target(Vector3 at) { return MakeEnemy(at, 1, level->enemyParent.Get()); }
    // A bullet standing still where the hero will pass.
    void StillBullet(Vector3 at) {
        Engine::GameObject& go = Create("Still bullet");
        go.transform().SetPosition(at);
        go.AddComponent<Engine::SphereCollider>().SetIsTrigger(true);
        go.AddComponent<Bullet>();
    }
    int BulletCount() { return static_cast<int>(world().FindObjectsOfType<Bullet>().size()); }
    bool Running() const { return !hero->startTapTrigger->activeSelf(); }

    std::shared_ptr<const Engine::GameObjectTemplate> bulletTemplate;
    GameplayTesting::RecordingVibrator vibrator;
    Level* level = nullptr;
    Player* hero = nullptr;
};

// The level on a clock of a display's steady frame step (microseconds).
class LevelSlowDownTest : public LevelTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_F(LevelTest, ThreeKillsVibrateWeakWeakStrongAndTheLastEndsTheLevelWithoutAnAnswer) {
    for (float z : {-2.0f, 0.0f, 2.0f}) Target({0, 0, z});
    Engine::Task<bool> run = level->RunAsync();
    EXPECT_EQ(level->enemyCount, 3);

    Stroke(*hero, {{0, 0, -3}, {0, 0, 0}, {0, 0, 3}, {0, 0, 6}});
    FramesUntil([&] { return !Running(); });
    const double runEnd = Engine::Time::timeAsDouble();
    FramesUntil([&] { return run.IsCompleted(); });

    EXPECT_TRUE(run.Result());
    EXPECT_EQ(vibrator.calls, (std::vector<std::string>{"weak", "weak", "strong"}));
    EXPECT_EQ(level->killCount, 3);
    EXPECT_TRUE(level->IsCleared);
    // 0.6 s after the run: no pause and no enemy turn in between.
    EXPECT_NEAR(Engine::Time::timeAsDouble() - runEnd, 0.6, 0.03);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

TEST_F(LevelTest, AHeroShotWhileTheGameSlowsDownFailsOneSecondAfterTheSlowDown) {
    Target({5, 0, 5});
    StillBullet(hero->transform().position() + Vector3{0, 1, 0});
    Engine::Task<bool> run = level->RunAsync();

    FramesUntil([&] { return hero->IsDead(); });
    EXPECT_GT(Engine::Time::timeScale(), 0.0f);  // still slowing down
    FramesUntil([&] { return level->tween.State() != Engine::TweenState::Playing; });
    EXPECT_EQ(level->tween.State(), Engine::TweenState::Completed);  // ran to its end
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    const double slowDownEnd = Engine::Time::timeAsDouble();
    FramesUntil([&] { return run.IsCompleted(); });

    EXPECT_FALSE(run.Result());
    EXPECT_NEAR(Engine::Time::timeAsDouble() - slowDownEnd, 1.0, 0.03);
    EXPECT_FALSE(hero->ring->activeSelf());  // no stroke was asked for
}

TEST_F(LevelTest, TheLastKillAndAHitInTheSameRunFail) {
    Target({0, 0, 0});
    StillBullet({0, 1, 3});
    Engine::Task<bool> run = level->RunAsync();

    Stroke(*hero, {{0, 0, -3}, {0, 0, 0}, {0, 0, 3}, {0, 0, 6}});
    FramesUntil([&] { return run.IsCompleted(); });

    EXPECT_FALSE(run.Result());
    EXPECT_TRUE(level->IsCleared);
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(vibrator.calls, (std::vector<std::string>{"strong"}));
}

TEST_F(LevelTest, AHeroShotDuringTheRunStillGetsTheEnemyTurnButNoEnemyShoots) {
    Enemy& shooter = Shooter({6, 0, 0}, 90);  // faces away; its first shot flies off
    StillBullet({0, 1, -2});
    Engine::Task<bool> run = level->RunAsync();
    Frames(2);
    const int bullets = BulletCount();

    Stroke(*hero, {{0, 0, -4}, {0, 0, 0}, {0, 0, 4}});
    FramesUntil([&] { return run.IsCompleted(); });

    EXPECT_FALSE(run.Result());
    EXPECT_TRUE(hero->IsDead());
    EXPECT_EQ(BulletCount(), bullets);
    // It still turned to where the hero fell.
    Vector3 toHero = hero->transform().position() - shooter.transform().position();
    toHero.y = 0;
    EXPECT_GT(Vector3::Dot(shooter.transform().forward(), toHero.normalized()), 0.99f);
}

TEST_F(LevelTest, SurvivorsTurnAndShootAfterARunAndTheNextTurnFreezesTheirBullets) {
    Enemy& shooter = Shooter({6, 0, 0}, 90);
    Engine::GameObject& hand = Create("Hand");
    level->tutorialHand = &hand.AddComponent<Engine::Animator>();
    Engine::Task<bool> run = level->RunAsync();
    Frames(2);
    const int bullets = BulletCount();

    Stroke(*hero, {{0, 0, -5}});
    EXPECT_FALSE(hand.activeSelf());  // gone once the first stroke was released
    FramesUntil([&] { return !Running(); });
    const double runEnd = Engine::Time::timeAsDouble();
    FramesUntil([&] { return BulletCount() > bullets; });
    // 0.1 s pause, 0.25 s turn, then the restarted animation fires.
    EXPECT_NEAR(Engine::Time::timeAsDouble() - runEnd, 0.35, 0.05);
    Vector3 toHero = hero->transform().position() - shooter.transform().position();
    toHero.y = 0;
    EXPECT_GT(Vector3::Dot(shooter.transform().forward(), toHero.normalized()), 0.99f);

    // The next turn: the game slows to a stop and the new bullet hangs where it is.
    FramesUntil([&] { return hero->ring->activeSelf(); });
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    Bullet* newest = world().FindObjectsOfType<Bullet>().back();
    const Vector3 frozen = newest->transform().position();
    Frames(30);
    EXPECT_EQ(newest->transform().position(), frozen);
    EXPECT_FALSE(run.IsCompleted());
    EXPECT_FALSE(hand.activeSelf());
}

TEST_F(LevelTest, AStrokeIsMeasuredFromTheHeroSoTheRunKeepsTheHerosSpeed) {
    Target({5, 0, 5});
    hero->speed = 0.1f;  // seconds per unit
    Engine::Task<bool> run = level->RunAsync();

    // Six units of path from where the hero stands (0, 0, -6); the world origin is no part of it.
    Stroke(*hero, {{0, 0, -3}, {0, 0, 0}});
    EXPECT_NEAR(level->Line()->Distance.Value(), 6.0f, 1e-3f);
    ASSERT_TRUE(Running());
    const double runStart = Engine::Time::timeAsDouble();
    FramesUntil([&] { return !Running(); });
    EXPECT_NEAR(Engine::Time::timeAsDouble() - runStart, 0.6, 0.05);
    EXPECT_NEAR(Vector3::Distance(hero->transform().position(), {0, 0, 0}), 0, 1e-3f);
}

TEST_F(LevelTest, BulletsAndEffectsUnderTheEnemyNodeAreNoEnemiesToKill) {
    Target({0, 0, 0});
    // What the enemies leave under the same node: a bullet (standing still, far off) and an
    // effect.
    Engine::GameObject& bullet =
        Engine::Instantiate(*bulletTemplate, Vector3{8, 1, 8}, Engine::Quaternion::identity);
    bullet.GetComponent<Bullet>()->speed = 0;
    bullet.transform().SetParent(level->enemyParent.Get(), true);
    Create("Muzzle flash", level->enemyParent.Get());
    Engine::Task<bool> run = level->RunAsync();
    EXPECT_EQ(level->enemyCount, 1);

    Stroke(*hero, {{0, 0, -3}, {0, 0, 0}, {0, 0, 3}});
    FramesUntil([&] { return run.IsCompleted(); }, 600);
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_TRUE(run.Result());
    EXPECT_EQ(vibrator.calls, (std::vector<std::string>{"strong"}));
}

// The slow-down's eased scale rounds to 0 a little before its real time is up. At these steps
// (two of a 60 Hz and a 30 Hz display) a frame lands there: the level must still ask for
// the stroke on time, with the scene stopped.
TEST_P(LevelSlowDownTest, TheSlowDownEndsOnTimeAtEveryFrameStep) {
    const double step = GetParam() * 1e-6;
    world().ReplaceClock(std::make_unique<Engine::VirtualClock>(step));
    Frames(3);
    Target({5, 0, 5});
    const double start = Engine::Time::unscaledTime();
    Engine::Task<bool> run = level->RunAsync();
    FramesUntil([&] { return hero->ring->activeSelf(); },
                static_cast<int>(2 * level->slowTime / step));
    EXPECT_NEAR(Engine::Time::unscaledTime() - start, level->slowTime, 2 * step);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    EXPECT_FALSE(run.IsCompleted());
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, LevelSlowDownTest,
                         ::testing::Values(16665, 33332, 16667, 8333));
