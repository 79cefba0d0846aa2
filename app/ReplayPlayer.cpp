/*
 * Moves three cursors forward through a loaded replay, for inputs, pauses and hashes, in step with
 * the world's frame count. Attach picks the clock and shuts out other pointer feeds, BeforeFrame
 * hands over the coming frame's events, and AfterFrame applies pauses and then compares the state.
 * The cursors never go back, so the calls must keep this order around every frame and a player
 * serves one run.
 */
#include "app/ReplayPlayer.h"

#include <fmt/format.h>

#include "engine/input/InputSystem.h"
#include "engine/scene/Clock.h"
#include "engine/scene/World.h"

namespace App {

// The recorded run's real time, frame by frame; past its end, the last step again.
class ReplayPlayer::ReplayClock final : public Engine::Clock {
public:
    explicit ReplayClock(const std::vector<double>& steps) : steps_(steps) {}
    double Advance() override {
        if (steps_.empty()) return 0;
        const double dt = steps_[std::min(next_, steps_.size() - 1)];
        ++next_;
        return dt;
    }

private:
    // Borrowed from the player's replay_, so the player must stay in place for as long as the
    // world uses this clock.
    const std::vector<double>& steps_;
    std::size_t next_ = 0;
};

void ReplayPlayer::Attach(Engine::World& world) {
    if (replay_.header.clock == ClockMode::Real)
        world.ReplaceClock(std::make_unique<ReplayClock>(replay_.frameTimes));
    else
        world.ReplaceClock(std::make_unique<Engine::VirtualClock>(replay_.header.frameStep));
    world.System<Engine::InputSystem>().SetOutsideFeedsIgnored(true);
}

void ReplayPlayer::BeforeFrame(Engine::World& world) {
    // With a count of 41 the events marked 42 are fed now; the recorder marks them the same way,
    // with the count plus one.
    const long long frame = world.frameCount() + 1;
    auto& input = world.System<Engine::InputSystem>();
    while (nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].frame <= frame)
        input.FeedReplayed(replay_.inputs[nextInput_++].event);
}

std::string ReplayPlayer::AfterFrame(Engine::World& world, int turn, const std::string& level) {
    const long long frame = world.frameCount();
    while (nextPause_ < replay_.pauses.size() && replay_.pauses[nextPause_].frame <= frame)
        world.SetApplicationPaused(replay_.pauses[nextPause_++].paused);

    // Only an exact frame matches: leaving out AfterFrame for a frame with a hash would keep the
    // cursor on it and stop all later checks.
    if (nextHash_ >= replay_.hashes.size() || replay_.hashes[nextHash_].frame != frame) return {};
    const ReplayHash& recorded = replay_.hashes[nextHash_++];
    const SimulationState state = SimulationState::Capture(world, turn);
    const std::uint64_t hash = state.Hash();
    if (hash == recorded.hash) return {};

    std::string what;
    if (recorded.state) what = SimulationState::FirstDifference(*recorded.state, state);
    if (what.empty())
        what = fmt::format(
            "state hash recorded {}, replayed {} (a recording made with "
            "--record-states names the object and field)",
            HashText(recorded.hash), HashText(hash));
    return fmt::format("the replay differs at frame {} in {} (hash line {}): {}", frame, level,
                       recorded.line, what);
}

bool ReplayPlayer::Done(const Engine::World& world) const {
    return world.frameCount() >= replay_.frames;
}

}  // namespace App
