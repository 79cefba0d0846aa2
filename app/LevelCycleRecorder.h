// Watches the game scene's level loop from outside and notes each level cycle it
// completes (RunReport's LevelRecord). A cycle runs from the frame its level is loaded to
// the frame the loop replaces it (or the run ends); it counts as cleared when the loop
// stored a higher level index for it. It also notices the moments worth a screenshot —
// the first wait for a stroke in a level, the win and the fail overlays — and a loop that
// has stopped: no level for a long while, or (when asked) a level that never ends.
// It tells how long a level was played before it was cleared or the hero died, and what
// killed the hero (a bullet or a barrel, seen by a small witness on the hero).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/RunReport.h"
#include "engine/events/Subscription.h"
#include "engine/scene/Ref.h"

class Main;
class Level;
class Player;

namespace Engine {
class World;
}

namespace App {

class LevelCycleRecorder {
public:
    enum class Moment { FirstStrokeWait, WinOverlay, FailOverlay };

    // Frames without any level before the loop counts as stopped (start-up included).
    static constexpr long long StallFrames = 900;
    // Frames an overlay is shown before its moment is reported (so it has opened).
    static constexpr int OverlaySettleFrames = 20;

    // 0: a level may last as long as it likes (a player is thinking).
    explicit LevelCycleRecorder(long long maxCycleFrames = 0) : maxCycleFrames_(maxCycleFrames) {}

    // After every frame.
    void AfterFrame(Engine::World& world);
    // Notes the cycle in progress, as the run ends in the middle of it, as unfinished.
    void Finish(Engine::World& world);

    // Room for the cycles a run is to play, so the list is never copied while it grows.
    void ReserveCycles(std::size_t cycles) { levels_.reserve(cycles); }
    const std::vector<LevelRecord>& levels() const { return levels_; }
    // The records, leaving none here (the run's report takes them without a copy).
    std::vector<LevelRecord> TakeLevels() { return std::move(levels_); }
    int finishedCycles() const { return static_cast<int>(levels_.size()); }
    // The cycle in progress, with its turns so far; null between levels.
    const LevelRecord* current() const { return open_ ? &current_ : nullptr; }
    // Why the loop looks stopped; empty while it runs.
    const std::string& failure() const { return failure_; }

    // Called with the moment and the level's record so far.
    std::function<void(Moment, const LevelRecord&)> onMoment;
    // Called with each cycle's record as it closes.
    std::function<void(const LevelRecord&)> onCycleClosed;

private:
    void Open(Main& main, Level& level, Engine::World& world);
    // Notes the cycle; `finished` false: as unfinished, whatever the loop stored.
    void Close(Main* main, Engine::World& world, bool finished = true);
    void WatchMoments(Main& main, Level& level);
    void WatchOutcome(Level& level);

    long long maxCycleFrames_;
    Engine::Ref<Main> main_;
    std::vector<LevelRecord> levels_;
    std::string failure_;

    // The cycle in progress.
    bool open_ = false;
    std::uint64_t levelId_ = 0;
    LevelRecord current_;
    long long startFrame_ = 0;
    double startTime_ = 0;
    double startRealTime_ = 0;
    Engine::Subscription turns_;
    bool ended_ = false;
    class DeathWitness;
    Engine::Ref<DeathWitness> deathWitness_;
    bool strokeWaitSeen_ = false;
    int winShownFrames_ = 0;
    int failShownFrames_ = 0;

    long long framesWithoutLevel_ = 0;
};

}  // namespace App
