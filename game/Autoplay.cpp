/*
 * Plays the level by feeding pointer events to the engine's input, at most one per Update. While
 * the player's ring shows, Press gathers the level into situation_, has the planner write plan_,
 * projects that route into finger_ and presses at its first point. Later Updates step through
 * finger_ with next_ and finish with a release. The ground grid in touchable_ outlasts the strokes
 * and is rebuilt when the level's instance id changes; situation_ refers to that grid instead of
 * holding a copy.
 */
#include "game/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/GroundProbe.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/Barrel.h"
#include "game/Bullet.h"
#include "game/Enemy.h"
#include "game/Level.h"
#include "game/Line.h"
#include "game/Player.h"

namespace Game {

using Engine::Vector2;
using Engine::Vector3;

namespace {

// Absolute values keep a mirrored object's radius positive, and height is left out because bodies
// are compared on the ground plane: a scale of (2, 5, -3) gives 3.
float FlatScale(const Engine::Transform& t) {
    const Vector3 s = t.lossyScale();
    return std::max(std::abs(s.x), std::abs(s.z));
}

Vector2 ToScreen(const Engine::Camera& camera, const Vector3& world) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    return Vector2(p.x, p.y);
}

// Where a viewport point's ray meets the horizontal plane at `y`.
bool OnPlane(const Engine::Camera& camera, float vx, float vy, float y, Vector3& out) {
    const Engine::Ray ray = camera.ViewportPointToRay(Vector3(vx, vy, 0));
    const Vector3 d = ray.direction();
    // A ray almost level with the plane would divide by nearly zero; a negative t below means the
    // plane lies behind the ray's origin.
    if (std::abs(d.y) < 1e-4f) return false;
    const float t = (y - ray.origin().y) / d.y;
    if (t < 0) return false;
    out = ray.origin() + d * t;
    return true;
}

}  // namespace

// Samples the ground in one pass, then shrinks it by EdgeMargin in a second. The camera and
// groundY of a level's first call decide its grid, because later calls with the same level id
// return at once.
void Autoplay::Survey(Level& level, const Engine::Camera& camera, float groundY) {
    const std::uint64_t id = level.gameObject().InstanceId();
    if (touchable_.levelId == id) return;
    std::vector<std::uint8_t> kept = std::move(touchable_.open);  // its storage is kept
    touchable_ = Touchable{};
    touchable_.open = std::move(kept);
    touchable_.open.clear();
    touchable_.levelId = id;

    // The part of the ground the camera shows.
    float minX = 1e9f, minZ = 1e9f, maxX = -1e9f, maxZ = -1e9f;
    for (const auto& [vx, vy] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}) {
        Vector3 p;
        if (!OnPlane(camera, vx, vy, groundY, p)) continue;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    if (minX > maxX) return;
    // A corner ray close to the horizon can meet the ground very far away; the clamp keeps the
    // number of samples bounded.
    minX = std::max(minX, -60.0f), maxX = std::min(maxX, 60.0f);
    minZ = std::max(minZ, -60.0f), maxZ = std::min(maxZ, 60.0f);
    const float step = touchable_.spacing;
    touchable_.minX = minX;
    touchable_.minZ = minZ;
    // The extra one counts the sample at the start: 10 units at a spacing of 0.25 make 41 columns.
    touchable_.cols = static_cast<int>((maxX - minX) / step) + 1;
    touchable_.rows = static_cast<int>((maxZ - minZ) / step) + 1;
    const int cols = touchable_.cols, rows = touchable_.rows;

    // Ground under each point, at the hero's height, and on the screen: where a ray straight
    // down first meets the ground there. Nothing moves meanwhile, so one probe answers
    // every point (most of them from the ground's boxes, without casting).
    Engine::PhysicsWorld& physics = Engine::World::Current().System<Engine::PhysicsWorld>();
    const bool autoSync = physics.autoSyncTransforms();
    Engine::GroundProbe probe(physics, Line::GroundMask, 10);
    physics.SetAutoSyncTransforms(false);
    const float width = static_cast<float>(Engine::Screen::width());
    const float height = static_cast<float>(Engine::Screen::height());
    std::vector<std::uint8_t>& ground = ground_;
    ground.assign(static_cast<std::size_t>(cols * rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float x = minX + static_cast<float>(c) * step,
                        z = minZ + static_cast<float>(r) * step;
            const Vector2 screen = ToScreen(camera, Vector3(x, groundY, z));
            // The box around the four corners can hold ground outside the view, so each point is
            // tested on the screen too. Rejected points keep their 0 and cost no probe.
            if (screen.x < ScreenMargin || screen.y < ScreenMargin ||
                screen.x > width - ScreenMargin || screen.y > height - ScreenMargin)
                continue;
            if (probe.LandsNear(Vector3(x, groundY + 5, z), groundY, 0.05f))
                ground[static_cast<std::size_t>(c + r * cols)] = 1;
        }

    // This must run on every way out of the sampling above, or the whole physics world is left
    // with syncing off.
    physics.SetAutoSyncTransforms(autoSync);

    // Open where all ground within the margin is there too.
    const int reach = static_cast<int>(std::ceil(EdgeMargin / step));
    touchable_.open.assign(ground.size(), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            bool open = ground[static_cast<std::size_t>(c + r * cols)] != 0;
            for (int dr = -reach; open && dr <= reach; ++dr)
                for (int dc = -reach; open && dc <= reach; ++dc) {
                    if (static_cast<float>(dr * dr + dc * dc) * step * step >
                        EdgeMargin * EdgeMargin)
                        continue;
                    const int nc = c + dc, nr = r + dr;
                    // Neighbours beyond the grid count as closed. Reading from ground while
                    // writing to touchable_.open keeps a cell closed here from closing its own
                    // neighbours in turn.
                    open = nc >= 0 && nr >= 0 && nc < cols && nr < rows &&
                           ground[static_cast<std::size_t>(nc + nr * cols)] != 0;
                }
            touchable_.open[static_cast<std::size_t>(c + r * cols)] = open ? 1 : 0;
        }
}

AutoplaySituation Autoplay::Observe(Level& level, const Engine::Camera& camera) {
    AutoplaySituation s;
    Observe(level, camera, s);
    return s;
}

// The level must have a player and a Line, since both are dereferenced unchecked; Update tests for
// them before it calls Press.
void Autoplay::Observe(Level& level, const Engine::Camera& camera, AutoplaySituation& s) {
    s.foes.clear();
    s.hazards.clear();
    s.shots.clear();
    // The area and the hero's radius are filled in below only under a condition, so their defaults
    // are restored first; otherwise values from an earlier look would linger.
    s.area = AutoplaySituation::Area{};
    s.heroRadius = AutoplaySituation{}.heroRadius;
    Player& player = *level.player;
    Line& line = *level.Line();
    s.hero = player.transform().position();
    const float heroScale = FlatScale(player.transform());
    // Needed before the scans below, which add the hero's radius to those of foes and barrels so
    // the planner can treat the hero as a point there.
    if (player.collider) s.heroRadius = player.collider->radius() * heroScale;
    // The planner multiplies stroke length by this value, so a larger one means a slower hero: 0.1
    // makes a 5 unit stroke last 0.5 seconds.
    s.secondsPerUnit = player.speed;
    s.stamina = line.MaxDistance();
    s.shift = line.shiftPos;

    if (level.enemyParent) {
        level.enemyParent->gameObject().ForEachComponentInChildren<Enemy>(false, [&](Enemy& e) {
            Enemy* enemy = &e;
            if (enemy->Health() <= 0) return;
            AutoplaySituation::Foe foe;
            foe.position = enemy->transform().position();
            foe.health = enemy->Health();
            const float scale = FlatScale(enemy->transform());
            // These stand, unscaled, for an enemy lacking the matching collider. With several
            // capsules besides fuzzyCollider, the last one visited sets the inner radius.
            float outer = 0.8f, inner = 0.45f;
            if (enemy->fuzzyCollider) outer = enemy->fuzzyCollider->radius() * scale;
            enemy->gameObject().ForEachComponent<Engine::CapsuleCollider>(
                [&](Engine::CapsuleCollider& capsule) {
                    if (&capsule != enemy->fuzzyCollider.Get()) inner = capsule.radius() * scale;
                });
            foe.reach = outer + s.heroRadius;
            // The min keeps the inner reach from exceeding the outer one; the planner runs past
            // the foe's centre by this distance plus an overshoot.
            foe.innerReach = std::min(inner, outer) + s.heroRadius;
            s.foes.push_back(foe);
        });
    }
    level.gameObject().ForEachComponentInChildren<Barrel>(false, [&](Barrel& found) {
        Barrel* barrel = &found;
        if (!barrel->coll || !barrel->coll->enabled()) return;  // already exploded
        AutoplaySituation::Hazard hazard;
        hazard.position = barrel->transform().position();
        const Engine::Bounds b = barrel->coll->bounds();
        hazard.radius = std::max(b.extents.x, b.extents.z) + s.heroRadius;
        s.hazards.push_back(hazard);
    });
    level.gameObject().ForEachComponentInChildren<Bullet>(false, [&](Bullet& found) {
        Bullet* bullet = &found;
        AutoplaySituation::Shot shot;
        shot.position = bullet->transform().position();
        const Vector3 forward = bullet->transform().forward();
        shot.velocity = forward * bullet->speed;
        if (auto* sphere = bullet->gameObject().GetComponent<Engine::SphereCollider>())
            shot.radius = sphere->radius() * FlatScale(bullet->transform());
        Engine::RaycastHit hit;
        // A bullet counts until it meets a wall: 12 units away at speed 8 gives 1.5 seconds. The
        // speed test guards the division, and with no wall hit the default lifetime stays.
        if (bullet->speed > 0 &&
            Engine::Physics::Raycast(shot.position, forward, hit, 1000, Line::WallMask,
                                     Engine::Physics::QueryTriggerInteraction::Ignore))
            shot.lifetime = hit.distance() / bullet->speed;
        s.shots.push_back(shot);
    });

    Survey(level, camera, s.hero.y);
    if (touchable_.cols > 0) {
        s.area.minX = touchable_.minX;
        s.area.minZ = touchable_.minZ;
        // The far edge is the last sample's position, not the camera's bound: from -10, 41 columns
        // spaced 0.25 end at 0.
        s.area.maxX =
            touchable_.minX + static_cast<float>(touchable_.cols - 1) * touchable_.spacing;
        s.area.maxZ =
            touchable_.minZ + static_cast<float>(touchable_.rows - 1) * touchable_.spacing;
    }
    // Both this callback and the pointer below reach into this component, so a situation must not
    // be used after the Autoplay that filled it is gone.
    s.canTouch = [this](float x, float z) { return touchable_.At(x, z); };
    s.touchMap = &touchable_;
}

std::vector<Vector2> Autoplay::FingerPath(const std::vector<Vector3>& route,
                                          const Engine::Camera& camera) {
    std::vector<Vector2> path;
    FingerPath(route, camera, path);
    return path;
}

void Autoplay::FingerPath(const std::vector<Vector3>& route, const Engine::Camera& camera,
                          std::vector<Vector2>& path) {
    path.clear();
    if (route.empty()) return;
    path.push_back(ToScreen(camera, route.front()));
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Vector3 a = route[i - 1], b = route[i];
        // Rounding up keeps the gaps within FingerStep: 1.2 units give 3 steps of 0.4. The minimum
        // of 1 avoids dividing by zero when two route points coincide.
        const int steps =
            std::max(1, static_cast<int>(std::ceil(Vector3::Distance(a, b) / FingerStep)));
        // Starts at 1 because the segment's first point is already in the path as the end of the
        // one before.
        for (int k = 1; k <= steps; ++k)
            path.push_back(ToScreen(
                camera, a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps))));
    }
}

Autoplay::Autoplay() {
    // A stroke is at most the stamina long: its route has a few dozen points and its
    // finger path one every FingerStep; a level holds a handful of foes and hazards and
    // at most a few hundred frozen shots.
    plan_.route.reserve(128);
    finger_.reserve(256);
    situation_.foes.reserve(32);
    situation_.hazards.reserve(32);
    situation_.shots.reserve(256);
}

void Autoplay::Press(Level& level) {
    const Engine::Camera* camera = Engine::Camera::main();
    Observe(level, *camera, situation_);
    AutoplayPlanner::Plan(situation_, plan_);
    FingerPath(plan_.route, *camera, finger_);
    // The feet first; then higher up the body, in case something covers them.
    static const float heights[] = {0.0f, 0.9f, 1.6f};
    const Vector3 hero = level.player->transform().position();
    // The planner leaves at least two route points in each of its outcomes, so front() exists.
    // Only the press point is raised; the fourth try in a row is back at the feet.
    finger_.front() = ToScreen(*camera, hero + Vector3::up * heights[missedPresses_ % 3]);
    Engine::Input::InjectPress(finger_.front());
    next_ = 1;
    pressFrame_ = Engine::Time::frameCount();
    state_ = State::Drawing;
}

void Autoplay::Update() {
    Level* level = Engine::World::Current().FindObjectOfType<Level>();
    const Engine::Camera* camera = Engine::Camera::main();
    Player* player = level ? level->player.Get() : nullptr;
    // A non-null player implies a level, so testing it first makes the later dereferences valid.
    const bool waiting = player && level->Line() && camera && !player->IsDead() && player->ring &&
                         player->ring->activeInHierarchy();

    if (state_ == State::Drawing) {
        // The press shows in the next frame and the stroke begins in it: by the frame after,
        // a stroke that began has hidden the ring.
        if (Engine::Time::frameCount() - pressFrame_ >= 2 && waiting) {
            Engine::Input::InjectRelease(finger_.front());
            ++missedPresses_;
            state_ = State::Watching;
            return;
        }
        // One move per call, and the release waits for a later call, so the last point gets a
        // frame of its own. If the level disappears, the remaining points are dropped and the
        // finger lifts.
        if (next_ < finger_.size() && level) {
            Engine::Input::InjectMove(finger_[next_++]);
            return;
        }
        Engine::Input::InjectRelease(finger_.empty() ? Vector2() : finger_.back());
        ++strokes_;
        missedPresses_ = 0;
        state_ = State::Watching;
        return;
    }
    // Each Drawing branch returns before this, so a new press comes no earlier than the Update
    // after a release.
    if (waiting) Press(*level);
}

}  // namespace Game
