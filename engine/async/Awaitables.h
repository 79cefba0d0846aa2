// What a task can await from the frame loop: the next frame, a delay in scaled or real
// seconds (counted per frame or per fixed step), a condition, the end of the frame, the
// next fixed step. Each awaitable is its own wait node, so waiting allocates nothing.
#pragma once

#include <exception>
#include "engine/async/Condition.h"
#include "engine/async/TaskScheduler.h"

namespace Engine {

enum class DelayType { Scaled, Realtime };

// Resumes in the Update phase of a later frame.
class NextFrame final : public WaitNode {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        frame_ = Clock().frame;
        Wait(h, PlayerLoopTiming::Update);
    }
    void await_resume() const noexcept {}
    bool Ready(const SchedulerClock& c) const override { return c.frame > frame_; }

private:
    long long frame_ = 0;
};

// Resumes once `seconds` have passed on the chosen clock, checked in the chosen phase.
class Delay final : public WaitNode {
public:
    explicit Delay(double seconds, DelayType type = DelayType::Scaled,
                   PlayerLoopTiming timing = PlayerLoopTiming::Update)
        : seconds_(seconds), type_(type), timing_(timing) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        const SchedulerClock& c = Clock();
        // Awaited between fixed steps, a real-time wait on them counts from the frame's
        // real time: the next step may stand for real time from before the await.
        const bool betweenSteps = timing_ == PlayerLoopTiming::FixedUpdate &&
                                  type_ == DelayType::Realtime && !c.inFixedStep;
        target_ = (betweenSteps ? c.unscaledTime : Now(c)) + seconds_;
        Wait(h, timing_);
    }
    void await_resume() const noexcept {}
    bool Ready(const SchedulerClock& c) const override { return Now(c) >= target_ - 1e-9; }

private:
    double Now(const SchedulerClock& c) const {
        const bool fixed = timing_ == PlayerLoopTiming::FixedUpdate;
        if (type_ == DelayType::Scaled) return fixed ? c.fixedTime : c.time;
        return fixed ? c.fixedRealTime : c.unscaledTime;
    }
    double seconds_;
    DelayType type_;
    PlayerLoopTiming timing_;
    double target_ = 0;
};

// Resumes in the Update phase of the first frame in which the condition holds
// (checked first on the frame after the await). A condition that throws resumes the task
// with its error, rather than letting it out into the frame loop.
class WaitUntil final : public WaitNode {
public:
    explicit WaitUntil(Condition condition) : condition_(condition) {}
    bool await_ready() const { return condition_(); }
    void await_suspend(std::coroutine_handle<> h) { Wait(h, PlayerLoopTiming::Update); }
    void await_resume() const {
        if (error_) std::rethrow_exception(error_);
    }
    bool Ready(const SchedulerClock&) const override {
        try {
            return condition_();
        } catch (...) {
            error_ = std::current_exception();
            return true;
        }
    }

private:
    Condition condition_;
    mutable std::exception_ptr error_;
};

// Resumes after rendering, at the end of the current frame.
class EndOfFrame final : public WaitNode {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { Wait(h, PlayerLoopTiming::EndOfFrame); }
    void await_resume() const noexcept {}
    bool Ready(const SchedulerClock&) const override { return true; }
};

// Resumes in the next fixed step (after FixedUpdate).
class NextFixedStep final : public WaitNode {
public:
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        step_ = Clock().fixedStep;
        Wait(h, PlayerLoopTiming::FixedUpdate);
    }
    void await_resume() const noexcept {}
    bool Ready(const SchedulerClock& c) const override { return c.fixedStep > step_; }

private:
    long long step_ = 0;
};

}  // namespace Engine
