// The autoplay's stroke planner: given the level as it stands while the game waits for a
// stroke (hero, living enemies, barrels, frozen bullets, where a finger can touch the
// ground), it picks the route the hero should run: through as many enemies as it can
// reach within the stamina, passing back and forth through one with more health, around
// barrels and ground it cannot draw on, and timed so that no bullet meets the hero on
// the way or while it stands at the end (when the survivors answer).
//
// Distances on the ground plane (y ignored), world units; times in game seconds counted
// from the moment the stroke is released. Pure: the same situation gives the same plan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/math/Vector3.h"
#include "game/NearestIndex.h"

namespace Game {

// Where a finger may rest on the ground, sampled on a grid of `spacing` from (minX, minZ):
// a point counts as its nearest sample; points off the grid are closed.
struct TouchMap {
    float minX = 0, minZ = 0, spacing = 0.25f;
    int cols = 0, rows = 0;
    std::vector<std::uint8_t> open;  // cols × rows, row by row; non-zero where open
    bool At(float x, float z) const {
        const int c = NearestIndex((x - minX) / spacing);
        const int r = NearestIndex((z - minZ) / spacing);
        if (c < 0 || r < 0 || c >= cols || r >= rows) return false;
        return open[static_cast<std::size_t>(c + r * cols)] != 0;
    }
};

struct AutoplaySituation {
    struct Foe {
        Engine::Vector3 position;
        int health = 1;
        // Distance between the hero's centre and the enemy's at which a hit lands.
        float reach = 1.25f;
        // Distance below which the enemy's inner volume still holds the hero.
        float innerReach = 0.9f;
    };
    struct Hazard {
        Engine::Vector3 position;
        float radius = 1;  // the hero's centre must stay outside this
    };
    struct Shot {
        Engine::Vector3 position;
        Engine::Vector3 velocity;  // units per second
        float radius = 0.2f;
        float lifetime = std::numeric_limits<float>::infinity();  // seconds until a wall stops it
    };
    // Bounds of the area searched for routes (x and z).
    struct Area {
        float minX = -10, minZ = -10, maxX = 10, maxZ = 10;
    };

    Engine::Vector3 hero;
    float heroRadius = 0.45f;
    float secondsPerUnit = 0.05f;  // run time per unit of stroke length
    float stamina = 30;            // longest stroke
    // Added by the path component to every ground point; the first point's distance from
    // the hero counts towards the stroke's length.
    Engine::Vector3 shift;
    std::vector<Foe> foes;
    std::vector<Hazard> hazards;
    std::vector<Shot> shots;
    Area area;
    // Whether a finger may rest on the ground at (x, z): there is ground under it, away
    // from walls and edges, on the screen.
    std::function<bool(float x, float z)> canTouch;
    // The same answers as a sampled map, when there is one (not owned): the planner then
    // reads it directly instead of asking canTouch at each of its many points.
    const TouchMap* touchMap = nullptr;
};

struct AutoplayPlan {
    // Ground points in drawing order, starting at the hero's feet.
    std::vector<Engine::Vector3> route;
    int hits = 0;
    int kills = 0;
    // No bullet, barrel or answering enemy endangers it as far as the planner can tell.
    bool safe = false;
};

class AutoplayPlanner {
public:
    // Kept between a bullet and the hero's body, over what the two radii need.
    static constexpr float ShotMargin = 0.45f;
    // What is kept when no plan keeps ShotMargin.
    static constexpr float TightShotMargin = 0.12f;
    // Game seconds the hero stands at the route's end before the next stroke freezes the
    // game again: the pause and the enemies' turn, then the slow-down.
    static constexpr float StandTime = 0.8f;
    // An answering enemy closer than this to the route's end can hit the hero before the
    // game freezes.
    static constexpr float AnswerDistance = 4.5f;
    // How far past an enemy's centre a pass goes before turning for the next pass.
    static constexpr float PassOvershoot = 0.45f;  // beyond the inner reach
    // Left unused of the stamina, for the difference between a route and its samples.
    static constexpr float StaminaMargin = 0.75f;

    static AutoplayPlan Plan(const AutoplaySituation& situation);
    // The same, into `plan` (its route's storage is reused).
    static void Plan(const AutoplaySituation& situation, AutoplayPlan& plan);

    // The stroke's length as the path component counts it for this route (the route's
    // first point measured from the hero, then each segment).
    static float StrokeLength(const AutoplaySituation& situation,
                              const std::vector<Engine::Vector3>& route);
    // The first moment a bullet comes too close to the hero running the route (and then
    // standing at its end, when `standing`); infinity when none does.
    static float FirstDanger(const AutoplaySituation& situation,
                             const std::vector<Engine::Vector3>& route, bool standing = true,
                             float margin = ShotMargin);
};

}  // namespace Game
