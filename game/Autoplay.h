// The built-in player (--autoplay): whenever the level waits for a stroke it looks at the
// level — hero, living enemies, barrels, the frozen bullets, the ground a finger can
// touch — asks the planner for a route, presses on the hero's screen position and drags
// frame by frame along the route, then lifts. It plays only through the engine's pointer
// injection, so the path component samples its finger like a player's. World units;
// screen points in pixels.
//
// States: Watching (waiting for the level to want a stroke) → Drawing (pressed; one move
// per frame; lifts at the route's end) → Watching. A press that does not start a stroke
// (the hero was not under it) is lifted and tried again at another point of the hero.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "game/AutoplayPlanner.h"

class Level;

namespace Engine {
class Camera;
}

namespace Game {

class Autoplay : public Engine::Component {
public:
    enum class State { Watching, Drawing };

    // Finger travel per frame along the route (world units): above the path component's
    // sampling threshold, so every frame adds a point.
    static constexpr float FingerStep = 0.5f;
    // Kept between a finger and ground it cannot draw on (an edge, a wall).
    static constexpr float EdgeMargin = 0.45f;
    // Kept between a finger and the screen's border (pixels).
    static constexpr float ScreenMargin = 24.0f;

    // Takes room up front in the lists it keeps between strokes, for the longest stroke
    // and the busiest level, so that playing on does not reach the heap.
    Autoplay();

    State state() const { return state_; }
    int strokes() const { return strokes_; }
    // The last plan drawn.
    const AutoplayPlan& lastPlan() const { return plan_; }

    // What the level looks like to the planner now (for tests and tools).
    AutoplaySituation Observe(Level& level, const Engine::Camera& camera);
    // The same, into `s` (its lists' storage is reused: the built-in player looks every turn).
    void Observe(Level& level, const Engine::Camera& camera, AutoplaySituation& s);
    // The finger's path for a route: the hero's feet, then points at most FingerStep apart
    // through every corner of the route, as screen points.
    static std::vector<Engine::Vector2> FingerPath(const std::vector<Engine::Vector3>& route,
                                                   const Engine::Camera& camera);
    // The same, into `path` (its storage is reused).
    static void FingerPath(const std::vector<Engine::Vector3>& route, const Engine::Camera& camera,
                           std::vector<Engine::Vector2>& path);

    void Update() override;

private:
    // The ground a finger can touch, sampled once per level on a grid.
    struct Touchable : TouchMap {
        std::uint64_t levelId = 0;
    };
    void Survey(Level& level, const Engine::Camera& camera, float groundY);
    void Press(Level& level);

    State state_ = State::Watching;
    std::vector<Engine::Vector2> finger_;
    std::size_t next_ = 0;
    long long pressFrame_ = 0;
    int missedPresses_ = 0;
    int strokes_ = 0;
    AutoplayPlan plan_;
    AutoplaySituation situation_;       // the last look, its storage reused
    std::vector<std::uint8_t> ground_;  // the survey's ground samples, reused
    Touchable touchable_;
};

}  // namespace Game
