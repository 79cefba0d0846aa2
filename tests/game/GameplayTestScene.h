// Small game-play scenes built in code for the game-play tests: a camera looking straight
// down on a ground slab (layer 8), heroes, enemies, walls and paths, with pointer helpers
// that press and drag on world points through the engine's input injection. Templates
// the tests need are written into a fresh resource folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/WorkerPool.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/Enemy.h"
#include "game/GameplayTypes.h"
#include "game/Level.h"
#include "game/Line.h"
#include "game/Player.h"
#include "services/IVibrator.h"
#include "support/ResourceFixture.h"

namespace GameplayTesting {

// Records the vibrations asked for: "weak", "strong".
class RecordingVibrator final : public Vortil::HyperCasual::IVibrator {
public:
    bool HasVibrator() const override { return true; }
    bool VibrationEnabled() const override { return true; }
    void SetEnableVibration(bool) override {}
    void VibrateWeak() override { calls.emplace_back("weak"); }
    void VibrateStrong() override { calls.emplace_back("strong"); }
    std::vector<std::string> calls;
};

inline std::shared_ptr<Engine::AnimatorController> Controller(
    std::vector<Engine::AnimatorController::State> states) {
    return std::make_shared<Engine::AnimatorController>("Test", std::move(states), 0);
}

inline Engine::AnimatorController::State State(
    std::string name, float length, bool loop,
    std::vector<Engine::AnimatorController::Event> events = {}) {
    Engine::AnimatorController::State s;
    s.name = std::move(name);
    s.nameHash = Engine::AnimatorController::StringToHash(s.name);
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

class SceneTest : public Testing::ResourceFixture {
protected:
    static constexpr int GroundLayer = 8;
    static constexpr int WallLayer = 11;
    static constexpr int TapLayer = 12;

    SceneTest() {
        Engine::RegisterEngineTypes();
        RegisterGameplayTypes();
        Engine::GameObject& cam = Create("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 50, 0});
        cam.transform().SetEulerAngles({90, 0, 0});  // looking straight down, +z up the screen
        camera_ = &cam.AddComponent<Engine::Camera>();
        camera_->SetOrthographic(true);
        camera_->SetOrthographicSize(30);
    }


    Engine::Camera& camera() { return *camera_; }

    // --- scene parts ---
    // A slab whose top face is the plane y = 0.
    Engine::GameObject& Ground(Engine::Transform* parent = nullptr) {
        Engine::GameObject& go = Create("Ground", parent);
        go.SetLayer(GroundLayer);
        go.transform().SetPosition({0, -0.5f, 0});
        go.AddComponent<Engine::BoxCollider>().SetSize({200, 1, 200});
        return go;
    }
    // A wall standing on the ground, centred at (x, z), tagged "Wall" on layer 11.
    Engine::GameObject& Wall(Engine::Vector3 center, Engine::Vector3 size,
                             Engine::Transform* parent = nullptr) {
        Engine::GameObject& go = Create("Wall", parent);
        go.SetLayer(WallLayer);
        go.SetTag("Wall");
        go.transform().SetPosition(center);
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
        return go;
    }

    // A hero standing at `at`: trigger capsule, start-tap target (layer 12), ring, trail,
    // body and an animator with the states the hero plays.
    Player& Hero(Engine::Vector3 at, Engine::Transform* parent = nullptr) {
        std::optional<Engine::World::ActivationGuard> guard(std::in_place, world());
        Engine::GameObject& go = Create("Hero", parent);
        go.transform().SetPosition(at);
        auto& capsule = go.AddComponent<Engine::CapsuleCollider>();
        capsule.SetIsTrigger(true);
        capsule.SetCenter({0, 1, 0});
        auto& trail = go.AddComponent<Engine::TrailRenderer>();
        trail.SetEnabled(false);
        auto& body = go.AddComponent<Engine::SkinnedMeshRenderer>();
        auto& animator = go.AddComponent<Engine::Animator>();
        animator.SetRuntimeAnimatorController(
            Controller({State("Idle", 1, true), State("Run", 0.5f, true),
                        State("Slash", 0.3f, false), State("Finish", 0.5f, false)}));
        Engine::GameObject& tap = Create("Tap", &go.transform());
        tap.SetLayer(TapLayer);
        tap.transform().SetLocalPosition({0, 1, 0});
        auto& tapCollider = tap.AddComponent<Engine::SphereCollider>();
        tapCollider.SetIsTrigger(true);
        tapCollider.SetRadius(1);
        Engine::GameObject& ring = Create("Ring", &go.transform());
        auto& player = go.AddComponent<Player>();
        player.collider = &capsule;
        player.trail = &trail;
        player.animator = &animator;
        player.meshRenderer = &body;
        player.ring = &ring;
        player.startTapTrigger = &tap;
        guard.reset();
        world().Activate(go);
        return player;
    }

    // An enemy standing at `at` with a trigger capsule; `controller` plays its shots.
    Enemy& MakeEnemy(Engine::Vector3 at, int health, Engine::Transform* parent = nullptr,
                     std::shared_ptr<Engine::AnimatorController> controller = nullptr) {
        std::optional<Engine::World::ActivationGuard> guard(std::in_place, world());
        Engine::GameObject& go = Create("Enemy", parent);
        go.transform().SetPosition(at);
        auto& capsule = go.AddComponent<Engine::CapsuleCollider>();
        capsule.SetIsTrigger(true);
        capsule.SetCenter({0, 1, 0});
        auto& body = go.AddComponent<Engine::SkinnedMeshRenderer>();
        auto& animator = go.AddComponent<Engine::Animator>();
        if (controller) animator.SetRuntimeAnimatorController(std::move(controller));
        Engine::GameObject& muzzle = Create("Muzzle", &go.transform());
        muzzle.transform().SetLocalPosition({0, 1, 0.6f});
        auto& enemy = go.AddComponent<Enemy>();
        enemy.maxHealth = health;
        enemy._animator = &animator;
        enemy.meshRenderer = &body;
        enemy.shotPos = &muzzle.transform();
        guard.reset();
        world().Activate(go);
        return enemy;
    }

    Line& MakeLine(Engine::Transform* parent = nullptr) {
        Engine::GameObject& go = Create("Line", parent);
        auto& renderer = go.AddComponent<Engine::LineRenderer>();
        auto& line = go.AddComponent<Line>();
        line.lineLenderer = &renderer;
        return line;
    }

    // A level with a hero at `heroAt`, its path component, and an enemy node (enemies are
    // added with MakeEnemy(…, &enemies())). Built inactive-first so Awake sees its settings.
    Level& MakeLevel(Engine::Vector3 heroAt) {
        std::optional<Engine::World::ActivationGuard> guard(std::in_place, world());
        Engine::GameObject& root = Create("Level");
        Ground(&root.transform());
        Player& hero = Hero(heroAt, &root.transform());
        Line& line = MakeLine(&root.transform());
        Engine::GameObject& enemies = Create("Enemies", &root.transform());
        auto& level = root.AddComponent<Level>();
        level.player = &hero;
        level.line = &line;
        level.enemyParent = &enemies.transform();
        level.slowTime = 0.1f;
        guard.reset();
        world().Activate(root);
        return level;
    }

    // --- pointer on world points (the ground plane y = 0 unless given) ---
    Engine::Vector2 ScreenOf(Engine::Vector3 world) const {
        const Engine::Vector3 s = camera_->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    void PressAt(Engine::Vector3 at) { Engine::Input::InjectPress(ScreenOf(at)); }
    void MoveAt(Engine::Vector3 at) { Engine::Input::InjectMove(ScreenOf(at)); }
    void ReleaseAt(Engine::Vector3 at) { Engine::Input::InjectRelease(ScreenOf(at)); }

    // Draws a stroke from the hero through `points`, one point per frame, and lifts the
    // finger at the last one. Waits first until the level asks for a stroke (ring shown).
    void Stroke(Player& hero, const std::vector<Engine::Vector3>& points) {
        FramesUntil([&] { return hero.ring && hero.ring->activeSelf(); });
        const Engine::Vector3 start = hero.transform().position();
        PressAt(start);
        Frames(1);
        for (const auto& p : points) {
            MoveAt(p);
            Frames(1);
        }
        ReleaseAt(points.empty() ? start : points.back());
        Frames(1);
    }

private:
    Engine::Camera* camera_ = nullptr;
};

}  // namespace GameplayTesting
