// Runs the stepped routines of a world: once per frame after Update (and after each
// fixed step for those waiting on one). A routine's state goes Running → Completed, or
// Running → Stopped (stopped by hand, or its owner destroyed or deactivated), or
// Running → Faulted (an error escaped it; the error is logged).
#pragma once

#include <coroutine>
#include <memory>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/async/TaskScheduler.h"
#include "engine/core/RecyclingPool.h"

namespace Engine {

class Component;
struct ObjectLife;

enum class RoutineStatus { Running, Completed, Stopped, Faulted };

// A task waiting for a routine's end; lives in the task's coroutine frame.
struct RoutineWaiter {
    std::coroutine_handle<> handle{};
};

struct RoutineState {
    PooledVector<Routine> stack;  // the routine and the nested ones it is in, innermost last
    std::shared_ptr<ObjectLife> ownerLife;
    Component* owner = nullptr;
    RoutineStatus status = RoutineStatus::Running;
    double waitUntil = 0;     // for timed waits: the time on the instruction's clock
    long long waitFrame = 0;  // for next-frame waits: the frame it yielded in
    long long waitFixedStep = 0;
    bool stepping = false;  // inside one of its steps: its frames must outlive a stop
    PooledVector<RoutineWaiter*> waiters;  // tasks awaiting the end, resumed when it ends
};

// A running routine, as StartCoroutine gives it: awaitable by tasks, yieldable by routines.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    RoutineStatus Status() const { return state_ ? state_->status : RoutineStatus::Completed; }
    bool IsRunning() const { return Status() == RoutineStatus::Running; }
    const std::shared_ptr<RoutineState>& State() const { return state_; }

    // co_await handle: resumes inline when the routine ends, whichever way.
    class Awaiter : RoutineWaiter {
    public:
        explicit Awaiter(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter();
        bool await_ready() const noexcept {
            return !state_ || state_->status != RoutineStatus::Running;
        }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<RoutineState> state_;
    };
    Awaiter operator co_await() const { return Awaiter(state_); }

private:
    std::shared_ptr<RoutineState> state_;
};

inline std::suspend_always Routine::promise_type::yield_value(const RoutineHandle& other) {
    instruction = other.State();
    return {};
}

class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;
    ~RoutineRunner();

    void SetClock(const SchedulerClock* clock) { clock_ = clock; }

    // Runs the first step now; the rest from Step.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    void StopAllOn(const ObjectLife* gameObjectLife);

    // The frame loop's calls.
    void Step();
    void StepFixed();
    std::size_t RunningCount() const { return running_.size(); }

private:
    // Runs steps until the routine waits on something not yet ready.
    void Advance(RoutineState& state);
    bool Ready(RoutineState& state, bool fixedPhase);
    bool ReadyOrFault(RoutineState& state, bool fixedPhase);
    void Arm(RoutineState& state);
    void Finish(RoutineState& state, RoutineStatus status);
    bool OwnerGone(const RoutineState& state) const;

    std::vector<std::shared_ptr<RoutineState>> running_;
    const SchedulerClock* clock_ = nullptr;
};

}  // namespace Engine
