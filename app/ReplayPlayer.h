// Plays a replay (ReplayFile.h) back into a world: the recorded real time steps become the
// world's clock, the recorded pointer events are fed before the frames that took them
// (the window's own pointer is ignored meanwhile), recorded pauses are applied after
// their frames, and at each recorded hash point the state is captured, hashed and
// compared. The first hash that differs is the replay's verdict: the frame, the level and,
// where the file keeps the recorded state, the first object and field that differ with
// both values. Main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "app/ReplayFile.h"

namespace Engine {
class World;
}

namespace App {

class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

    const Replay& replay() const { return replay_; }

    // Once, after the world is made and before its first frame.
    void Attach(Engine::World& world);
    // Before every frame.
    void BeforeFrame(Engine::World& world);
    // After every frame. `turn` and `level` describe the level being played ("level 2
    // (Levels/Level02)"). Returns the first difference found, empty while all agree.
    std::string AfterFrame(Engine::World& world, int turn, const std::string& level);
    // The recorded run has no more frames.
    bool Done(const Engine::World& world) const;
    // Hash points checked so far.
    std::size_t hashesChecked() const { return nextHash_; }

private:
    class ReplayClock;

    Replay replay_;
    std::size_t nextInput_ = 0;
    std::size_t nextPause_ = 0;
    std::size_t nextHash_ = 0;
};

}  // namespace App
