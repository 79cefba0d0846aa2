// Records a run as a replay (ReplayFile.h) while it plays: taps the world's frame clock
// for the real time steps (rounded to whole microseconds before the world sees them, so
// the file holds exactly what the run used), watches the input system's feeds and the
// application's pause, and writes a state hash at the end of every frame in which a
// tenth fixed step ran. Main thread only; the world must outlive the recorder's use.
#pragma once

#include <filesystem>
#include <memory>

#include "app/ReplayFile.h"

namespace Engine {
class World;
}

namespace App {

class ReplayRecorder {
public:
    // A hash is written every this many fixed steps.
    static constexpr long long HashEverySteps = 10;

    // `keepStates` writes the full state beside each hash (bigger files, named fields
    // when a replay differs).
    ReplayRecorder(const std::filesystem::path& file, const ReplayHeader& header, bool keepStates);
    ~ReplayRecorder();

    // Once, after the world is made and before its first frame.
    void Attach(Engine::World& world);
    // After every frame; `turn` and `levelIndex` describe the level being played.
    void AfterFrame(Engine::World& world, int turn, int levelIndex);
    // Writes the end mark: the run lasted the world's frames so far.
    void Finish(Engine::World& world);

private:
    class TapClock;

    ReplayWriter writer_;
    ClockMode clock_;
    bool keepStates_;
    long long lastHashStep_ = 0;
    bool paused_ = false;
};

}  // namespace App
