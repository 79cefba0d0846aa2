/*
 * Feeds a ReplayWriter from three places: a clock wrapped around the world's own, an observer on
 * the input system, and a look at the world after each frame. Attach installs the observer and,
 * for a real clock, the wrapper; AfterFrame writes pauses and hashes. Finish must come last, with
 * no world frame after it, because the wrapper stays installed and would write past the end mark.
 */
#include "app/ReplayRecorder.h"

#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/scene/Clock.h"
#include "engine/scene/World.h"

namespace App {

// Hands the world its clock's steps in whole microseconds and writes each one down.
class ReplayRecorder::TapClock final : public Engine::Clock {
public:
    TapClock(ReplayWriter& writer, Engine::World& world) : writer_(writer), world_(world) {}

    double Advance() override {
        // A negative step becomes 0. The world gets the rounded value back: 0.0166667 s is written
        // as 16667 and returned as 0.016667.
        const long long us = std::llround(std::max(0.0, inner->Advance()) * 1e6);
        writer_.FrameTime(world_.frameCount() + 1, us);
        return static_cast<double>(us) / 1e6;
    }

    std::unique_ptr<Engine::Clock> inner;

private:
    ReplayWriter& writer_;
    Engine::World& world_;
};

ReplayRecorder::ReplayRecorder(const std::filesystem::path& file, const ReplayHeader& header,
                               bool keepStates)
    : writer_(file, header), clock_(header.clock), keepStates_(keepStates) {}

ReplayRecorder::~ReplayRecorder() = default;

void ReplayRecorder::Attach(Engine::World& world) {
    // The virtual clock's step is in the header; only real steps need writing.
    if (clock_ == ClockMode::Real) {
        auto tap = std::make_unique<TapClock>(writer_, world);
        TapClock& t = *tap;
        t.inner = world.ReplaceClock(std::move(tap));
    }
    // An event fed now is taken by the next frame's input poll.
    world.System<Engine::InputSystem>().SetFeedObserver(
        [this, &world](const Engine::InputSystem::Event& e) {
            writer_.Input({world.frameCount() + 1, e});
        });
    paused_ = world.applicationPaused();
}

void ReplayRecorder::AfterFrame(Engine::World& world, int turn, int levelIndex) {
    if (world.applicationPaused() != paused_) {
        paused_ = world.applicationPaused();
        writer_.Pause({world.frameCount(), paused_});
    }
    const long long steps = world.Tasks().clock().fixedStep;
    // Compares whole tens, so a frame that jumps from 8 steps to 21 writes one hash, not two, and
    // the next is due at 30.
    if (steps / HashEverySteps == lastHashStep_ / HashEverySteps) return;
    lastHashStep_ = steps;
    const SimulationState state = SimulationState::Capture(world, turn);
    ReplayHash hash;
    hash.frame = world.frameCount();
    hash.levelIndex = levelIndex;
    hash.hash = state.Hash();
    if (keepStates_) hash.state = state;
    writer_.Hash(hash);
}

void ReplayRecorder::Finish(Engine::World& world) {
    // The observer captures this recorder, so it must be removed before the recorder is destroyed.
    world.System<Engine::InputSystem>().SetFeedObserver(nullptr);
    writer_.End(world.frameCount());
}

}  // namespace App
