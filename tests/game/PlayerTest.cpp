/*
 * Steps a physics world frame by frame while a hero follows a path given to MoveAsync, and checks
 * the state the run leaves behind. What the hero meets reaches it through trigger volumes: an
 * enemy loses health and publishes events, while a bullet or barrel ends the run early. Further
 * tests cover the animation events that set the trail and animator, and DeathFX, which shows blood
 * once a body rests. The time scale is global state, and a run's end puts it back to 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameplayTestScene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Time.h"
#include "game/Barrel.h"
#include "game/Bullet.h"
#include "game/DeathFX.h"
#include "game/Enemy.h"
#include "game/Player.h"

using Engine::Vector3;

namespace {

class PlayerTest : public GameplayTesting::SceneTest {
protected:
    // The file has to be written before Load can read it. The name inside it, Hit, is what
    // HitEffects looks for, so the two must agree.
    PlayerTest() {
        Write("Prefabs/Hit.json", R"({"name": "Hit"})");
        hitEffect = Engine::Resources::Load<Engine::GameObjectTemplate>("Prefabs/Hit");
    }

    // Counts hit effects by object name. Destroy leaves an object in the list until the removal is
    // carried out, so those already marked are skipped.
    int HitEffects() const {
        int n = 0;
        for (auto& go : const_cast<PlayerTest*>(this)->world().Objects())
            if (go->Name() == "Hit" && !go->IsPendingDestroy()) ++n;
        return n;
    }

    // An extra, larger trigger volume on the enemy's object, as the level data gives it.
    Engine::CapsuleCollider& AddFuzzyVolume(Enemy& enemy) {
        auto& outer = enemy.gameObject().AddComponent<Engine::CapsuleCollider>();
        outer.SetIsTrigger(true);
        outer.SetRadius(1.5f);
        outer.SetCenter({0, 1, 0});
        enemy.fuzzyCollider = &outer;
        return outer;
    }

    std::shared_ptr<const Engine::GameObjectTemplate> hitEffect;
};

}  // namespace

TEST_F(PlayerTest, ARunFollowsThePathAtSpeedTimesLengthAndRestoresTheHeroAtItsEnd) {
    Player& hero = Hero({0, 0, 0});
    hero.speed = 0.1f;
    Engine::Time::SetTimeScale(0.5f);  // the run's end puts the scale back to 1
    const double start = Engine::Time::timeAsDouble();
    // The second argument is the path's length: 10 units along z, then 10 along x. The speed is in
    // seconds a unit, so a larger value makes a slower run.
    Engine::Task<> run = hero.MoveAsync({{0, 0, 10}, {10, 0, 10}}, 20);

    // Checked before a frame has passed: MoveAsync makes these changes during the call itself.
    EXPECT_FALSE(hero.startTapTrigger->activeSelf());
    EXPECT_TRUE(hero.trail->enabled());
    EXPECT_TRUE(hero.animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    Frames(5);
    // Facing along the path (local +z), toward the first point.
    EXPECT_GT(Vector3::Dot(hero.transform().forward(), Vector3::forward), 0.99f);

    FramesUntil([&] { return run.IsCompleted(); });
    EXPECT_NEAR(Engine::Time::timeAsDouble() - start, 2.0, 0.05);  // 20 units × 0.1 s
    EXPECT_NEAR(Vector3::Distance(hero.transform().position(), {10, 0, 10}), 0, 1e-4f);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hero.trail->enabled());
    EXPECT_TRUE(hero.animator->GetCurrentAnimatorStateInfo(0).IsName("Finish"));
    EXPECT_TRUE(hero.startTapTrigger->activeSelf());
}

TEST_F(PlayerTest, ARunWithNoPointsEndsAtOnceWhereTheHeroStands) {
    Player& hero = Hero({2, 0, 3});
    // With game time stopped, a run that waited for it could not complete. The scale of 1 checked
    // below shows that the steps at a run's end are taken even without points.
    Engine::Time::SetTimeScale(0);
    Engine::Task<> run = hero.MoveAsync({}, 0);
    EXPECT_TRUE(run.IsCompleted());
    EXPECT_EQ(hero.transform().position(), Vector3(2, 0, 3));
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(hero.startTapTrigger->activeSelf());
}

TEST_F(PlayerTest, TheHerosAnimationDataSetsItsTrailAndItsAnimatorsSpeedAndClock) {
    Player& hero = Hero({0, 0, 0});
    using Event = Engine::AnimatorController::Event;
    // The event at 0.3 halves the playback speed, so the one at 0.4 comes 0.2 s later instead of
    // 0.1: 0.3 + 0.1 / 0.5 = 0.5 s, the whole of the time let pass below. Moving the events later
    // would need more frames.
    hero.animator->SetRuntimeAnimatorController(GameplayTesting::Controller({GameplayTesting::State(
        "Slash", 1, false,
        {Event{0.1f, "TrailSet", true}, Event{0.2f, "TrailTimeSet", 0.3f},
         Event{0.3f, "AnimatorSpeedSet", 0.5f}, Event{0.4f, "AnimatorUpdateModeSet", {}}})}));
    Frames(FramesFor(0.5));
    EXPECT_TRUE(hero.trail->enabled());
    EXPECT_FLOAT_EQ(hero.trail->time(), 0.3f);
    EXPECT_FLOAT_EQ(hero.animator->speed(), 0.5f);
    EXPECT_EQ(hero.animator->updateMode(), Engine::AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(log().Count(Engine::LogType::Warning) + log().Count(Engine::LogType::Error), 0u);
}

TEST_F(PlayerTest, EachPassThroughAnEnemyDealsOneHitWithOneVolumeOrTwo) {
    // Three health lets the enemy outlive both passes: 2 after the way there, 1 after the way
    // back. In the second round the hero overlaps two volumes of one enemy; a hit for each would
    // already leave 1 after the first pass.
    for (bool fuzzy : {false, true}) {
        SCOPED_TRACE(fuzzy ? "inner and outer volume" : "one volume");
        Player& hero = Hero({0, 0, -5});
        hero.hitEffect = hitEffect;
        Enemy& enemy = MakeEnemy({0, 0, 0}, 3);
        if (fuzzy) AddFuzzyVolume(enemy);
        // The new colliders join the physics world in this frame, before the run needs them.
        Frames(1);

        Engine::Task<> there = hero.MoveAsync({{0, 0, 5}}, 10);
        FramesUntil([&] { return there.IsCompleted(); });
        EXPECT_EQ(enemy.Health(), 2);
        EXPECT_TRUE(enemy.Damageable());
        EXPECT_TRUE(hero.animator->GetCurrentAnimatorStateInfo(0).IsName("Finish"));

        Engine::Task<> back = hero.MoveAsync({{0, 0, -5}}, 10);
        FramesUntil([&] { return back.IsCompleted(); });
        EXPECT_EQ(enemy.Health(), 1);
        EXPECT_EQ(HitEffects(), 2);

        Engine::DestroyImmediate(hero.gameObject());
        Engine::DestroyImmediate(enemy.gameObject());
        // Effects left over would be counted in the next round. Destroy only marks them, so the
        // list is not changed while it is walked; the frame below removes them.
        for (auto& go : world().Objects())
            if (go->Name() == "Hit") Engine::Destroy(*go);
        Frames(1);
    }
}

TEST_F(PlayerTest, TheKillingHitIsPublishedOnceAfterTheEnemysOwnNotifications) {
    Player& hero = Hero({0, 0, -5});
    Enemy& enemy = MakeEnemy({0, 0, 0}, 1);
    auto& blood = Create("Blood", &enemy.transform()).AddComponent<Engine::ParticleSystem>();
    blood.gameObject().SetActive(false);
    auto& fx = enemy.gameObject().AddComponent<DeathFX>();
    fx.bloodFX = &blood;
    // One list for the three streams records their order as well as their number: a second kill or
    // a kill ahead of the enemy's own events would fail the comparison.
    std::vector<std::string> events;
    auto hit = enemy.GotHitStream().Subscribe([&] { events.emplace_back("hit"); });
    auto dead = enemy.DeadStream().Subscribe([&] { events.emplace_back("dead"); });
    auto kill = hero.OnKillEnemyStream().Subscribe([&](Enemy* e) {
        events.emplace_back("kill");
        EXPECT_EQ(e, &enemy);
    });
    Frames(1);

    Engine::Task<> run = hero.MoveAsync({{0, 0, 5}}, 10);
    FramesUntil([&] { return run.IsCompleted(); });
    EXPECT_EQ(events, (std::vector<std::string>{"hit", "dead", "kill"}));
    // The blood of a body without a hips body shows after the settling delay.
    EXPECT_TRUE(blood.gameObject().activeSelf());
}

TEST_F(PlayerTest, ABulletOrABarrelKillsTheRunningHeroAndOnlyTheBulletLeavesAHitEffect) {
    struct Case {
        const char* name;
        bool barrel;
        bool madeBeforeHero;  // decides which side of the contact hears it first
    };
    for (const Case& c : {Case{"bullet", false, false}, Case{"barrel", true, false},
                          Case{"barrel first", true, true}}) {
        SCOPED_TRACE(c.name);
        Engine::GameObject& thing = Create(c.barrel ? "Barrel" : "Bullet");
        // Inactive while its parts are added, so that SetActive below decides when its volume
        // joins the physics world, and the barrel's references are set by then.
        thing.SetActive(false);
        if (!c.madeBeforeHero) Frames(1);  // joins the physics world after the hero
        Player& hero = Hero({0, 0, -5});
        hero.hitEffect = hitEffect;
        auto deadMat = std::make_shared<Engine::Material>();
        hero.deadMat = deadMat;
        auto& fx = hero.gameObject().AddComponent<DeathFX>();
        // Not a child of the hero, so destroying the hero leaves it behind and the clean-up
        // removes it separately.
        auto& blood = Create("Blood").AddComponent<Engine::ParticleSystem>();
        blood.gameObject().SetActive(false);
        fx.bloodFX = &blood;

        thing.transform().SetPosition({0, 1, 0});
        auto& volume = thing.AddComponent<Engine::SphereCollider>();
        volume.SetIsTrigger(true);
        volume.SetRadius(0.5f);
        Engine::GameObject* model = nullptr;
        Engine::ParticleSystem* explosion = nullptr;
        if (c.barrel) {
            auto& b = thing.AddComponent<Barrel>();
            model = &Create("Model", &thing.transform());
            explosion =
                &Create("Explosion", &thing.transform()).AddComponent<Engine::ParticleSystem>();
            explosion->gameObject().SetActive(false);
            b.modelRoot = model;
            b.coll = &volume;
            b.explosionFx = explosion;
        } else {
            thing.AddComponent<Bullet>();
        }
        if (c.madeBeforeHero) {
            // Join order follows activation: the thing's volume joins before the hero's.
            Engine::DestroyImmediate(*hero.collider);
            thing.SetActive(true);
            auto& capsule = hero.gameObject().AddComponent<Engine::CapsuleCollider>();
            capsule.SetIsTrigger(true);
            capsule.SetCenter({0, 1, 0});
            // The first capsule is gone, and the check on the collider after the death goes
            // through this reference.
            hero.collider = &capsule;
        } else {
            thing.SetActive(true);
        }
        Frames(1);

        // The path leads from z = -5 to 10, through the volume at the origin. With a radius of 0.5
        // its near side is at z = -0.5, so the touch comes before the hero's centre reaches 0.
        Engine::Task<> run = hero.MoveAsync({{0, 0, 10}}, 15);
        FramesUntil([&] { return run.IsCompleted(); }, 120);
        // Stopped where it touched, well before the end of the path.
        EXPECT_LT(hero.transform().position().z, 0.0f);
        EXPECT_TRUE(hero.IsDead());
        EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(hero.enabled());
        EXPECT_FALSE(hero.animator->enabled());
        EXPECT_EQ(hero.meshRenderer->sharedMaterial(), deadMat);
        EXPECT_EQ(HitEffects(), c.barrel ? 0 : 1);
        if (c.barrel) {
            EXPECT_FALSE(model->activeSelf());
            EXPECT_TRUE(explosion->gameObject().activeSelf());
            EXPECT_TRUE(explosion->isPlaying());
        } else {
            EXPECT_FALSE(thing.IsPendingDestroy());  // the hero does not remove the bullet
        }

        // The colliders go with the next physics step; the trail shrinks away in 0.2 s
        // of real time; the hero's own blood follows.
        Frames(FramesFor(0.5));
        EXPECT_FALSE(hero.collider->enabled());
        EXPECT_EQ(volume.enabled(), !c.barrel);
        EXPECT_EQ(hero.trail->time(), 0.0f);
        EXPECT_TRUE(blood.gameObject().activeSelf());

        Engine::DestroyImmediate(hero.gameObject());
        Engine::DestroyImmediate(thing);
        Engine::DestroyImmediate(blood.gameObject());
        for (auto& go : world().Objects())
            if (go->Name() == "Hit") Engine::Destroy(*go);
        Frames(1);
    }
}

TEST_F(PlayerTest, TheBloodIsPlacedOnTheGroundUnderTheHipsOnceTheBodyRests) {
    Ground();
    Engine::GameObject& body = Create("Body");
    body.transform().SetPosition({3, 4, -2});
    auto& hips = body.AddComponent<Engine::Rigidbody>();
    body.AddComponent<Engine::SphereCollider>().SetRadius(0.3f);
    auto& blood = Create("Blood").AddComponent<Engine::ParticleSystem>();
    blood.gameObject().SetActive(false);
    auto& fx = body.AddComponent<DeathFX>();
    fx.bloodFX = &blood;
    fx.hips = &hips;

    fx.PlayFX();
    Frames(FramesFor(0.3));
    EXPECT_FALSE(blood.gameObject().activeSelf());  // still falling
    FramesUntil([&] { return blood.gameObject().activeSelf(); }, 600);
    EXPECT_LE(hips.velocity().magnitude(), DeathFX::RestSpeed);
    EXPECT_TRUE(blood.isPlaying());
    // Blood is not a child of the body here, so the fall does not carry it along: its x and z must
    // have been taken from the hips when it was placed.
    const Vector3 at = blood.transform().position();
    EXPECT_NEAR(at.x, 3, 0.05f);
    EXPECT_NEAR(at.y, 0.1f, 0.01f);  // the ground face, within the physics margin
    EXPECT_NEAR(at.z, -2, 0.05f);
}
