/*
 * Moves a value from a start to an end over time and settles how that motion ends. Tween::To wraps
 * a getter and setter in a core, and Start hands it to the current TweenManager, stamps its birth
 * on the TaskScheduler clock and returns a handle sharing it. The manager's updates call Advance,
 * which waits out the delay, reads the start and writes eased values. Time running out and Kill
 * both lead to End, which fixes the state, runs callbacks and resumes waiting coroutines.
 */
#include "engine/async/Tween.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/async/TaskScheduler.h"
#include "engine/async/TweenManager.h"
#include "engine/core/ObjectLife.h"
#include "engine/core/RecyclingPool.h"

namespace Engine {

namespace {

// Float steps summed against double clocks: ends within a microsecond count as reached.
constexpr double kTimeEpsilon = 1e-6;

// The reading of the clock a tween counts on. A fixed-step tween on real time made outside
// a fixed step is born at the frame's real time, not at the last fixed step's: the next
// step may stand for real time that passed before the tween existed.
double ClockNow(UpdateType type, bool real, bool atBirth) {
    const SchedulerClock& c = TaskScheduler::Current().clock();
    if (type == UpdateType::Normal) return real ? c.unscaledTime : c.time;
    if (!real) return c.fixedTime;
    if (atBirth && !c.inFixedStep) return c.unscaledTime;
    return c.fixedRealTime;
}

template <typename T>
T LerpValue(const T& a, const T& b, float t) {
    // Unclamped in both forms, so eased progress outside 0 to 1 can carry the value past its ends.
    if constexpr (std::is_same_v<T, float>)
        return Mathf::LerpUnclamped(a, b, t);
    else
        return T::LerpUnclamped(a, b, t);
}

float Between(float a, float b) {
    return std::fabs(b - a);
}
float Between(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b);
}
float Between(Color a, Color b) {
    return static_cast<Vector4>(b - a).magnitude();
}

// A value of type T read and written through accessors.
template <typename T>
class ValueTween final : public detail::TweenCore {
public:
    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : TweenCore(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    void Startup() override {
        if (!isFrom) start_ = getter_();
    }
    void Apply(float eased) override { setter_(LerpValue(start_, end_, eased)); }
    // Reads the current value before the setter overwrites it. With the value at 3 and a given end
    // of 10, this writes 10 at once and the tween runs from 10 to 3.
    void MakeFrom() override {
        start_ = end_;
        end_ = getter_();
        setter_(start_);
    }
    float Distance() const override { return Between(start_, end_); }
    void ReleaseAccessors() override {
        getter_ = nullptr;
        setter_ = nullptr;
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
};

template <typename T>
Tweener MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                       float duration) {
    if (!getter || !setter) throw std::invalid_argument("a tween needs a getter and a setter");
    return Tween::Start(std::allocate_shared<ValueTween<T>>(
        PoolAllocator<ValueTween<T>>(), std::move(getter), std::move(setter), end, duration));
}

}  // namespace

namespace detail {

TweenCore::TweenCore(float d) : duration(d) {
    // The negated comparison refuses NaN too.
    if (!(d >= 0.0f)) throw std::invalid_argument("tween duration must be >= 0");
}

TweenCore::~TweenCore() {
    Abandon();
}

bool TweenCore::TargetGone() const {
    return target && !target->object;
}

// Taking elapsed off here cancels its subtraction in CatchUp, so a tween moved to another clock
// keeps its progress and counts on from now.
void TweenCore::MarkBirth() {
    birth_ = ClockNow(updateType, ignoreTimeScale, true) - elapsed;
    caughtUp = false;
}

// Limits the first steps to the time passed since birth. For a real-time fixed tween born at 5.00,
// with steps of 0.02 reaching 4.99, 5.01 and 5.03, the moves are 0, 0.01 and then the full 0.02;
// after that the clock is no longer consulted.
double TweenCore::CatchUp(double delta) {
    if (caughtUp) return delta;
    const double since = ClockNow(updateType, ignoreTimeScale, false) - birth_ - elapsed;
    if (since >= delta - kTimeEpsilon) {
        caughtUp = true;
        return delta;
    }
    return std::max(0.0, since);
}

void TweenCore::Advance(double delta) {
    elapsed += CatchUp(delta);
    // Time beyond the delay is kept: with a delay of 0.5 and elapsed at 0.52, play starts at 0.02.
    if (state == TweenState::Waiting) {
        if (elapsed < delay - kTimeEpsilon) return;
        state = TweenState::Playing;
        Startup();
        // Needs the start value that Startup has just read. A distance of 10 at speed 4 becomes a
        // duration of 2.5 seconds.
        if (speedBased) duration = Distance() / duration;
    }

    // Where in which loop the tween stands.
    const double play = std::max(0.0, elapsed - delay);
    bool done = false;
    double loop = 0;
    double progress = 1;
    // A zero duration ends at once, even with endless loops, and is kept away from the divisions
    // below.
    if (duration <= 0) {
        done = true;
    } else if (loops > 0 && play >= static_cast<double>(duration) * loops - kTimeEpsilon) {
        done = true;
    } else {
        // With a duration of 1 and play at 1.25, loop is 1 and progress 0.25; Yoyo turns that odd
        // loop round to 0.75.
        loop = std::floor(play / duration);
        progress = (play - loop * duration) / duration;
    }
    if (done) {
        Apply(Evaluate(ease, FinalProgress()));
    } else {
        if (loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1)
            progress = 1.0 - progress;
        Apply(Evaluate(ease, static_cast<float>(progress)));
    }
    // The setter may have ended the tween, and then onUpdate must not run.
    if (state != TweenState::Playing) return;
    if (onUpdate) {
        // Held aside while it runs: it may replace itself or end the tween.
        auto fn = std::exchange(onUpdate, nullptr);
        // A Kill(true) from inside finds onUpdate empty, so it does not call it again.
        fn();
        if (!onUpdate) onUpdate = std::move(fn);
    }
    if (state == TweenState::Playing && done) End(TweenState::Completed);
}

// Yoyo with an even loop count comes back: 2 loops end at 0, 3 loops at 1.
float TweenCore::FinalProgress() const {
    const bool backAtStart = loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0;
    return backAtStart ? 0.0f : 1.0f;
}

void TweenCore::Kill(bool complete) {
    if (!IsActive()) return;
    // With the target gone there is nothing to write the end value to, so even a completing call
    // becomes a plain kill.
    if (!complete || TargetGone()) {
        End(TweenState::Killed);
        return;
    }
    // Apply interpolates from the start value, so a tween that has not begun must read it first.
    if (state == TweenState::Waiting) {
        state = TweenState::Playing;
        Startup();
    }
    Apply(Evaluate(ease, FinalProgress()));
    if (!IsActive()) return;
    if (auto fn = std::exchange(onUpdate, nullptr)) fn();
    if (IsActive()) End(TweenState::Completed);
}

void TweenCore::End(TweenState final) {
    // Set before the callbacks, so a Kill made from one of them returns at once.
    state = final;
    // Awaiters resume even when a callback throws; the error then goes on up.
    std::exception_ptr error;
    try {
        if (final == TweenState::Completed)
            if (auto fn = std::exchange(onComplete, nullptr)) fn();
        if (auto fn = std::exchange(onKill, nullptr)) fn();
    } catch (...) {
        error = std::current_exception();
    }
    ResumeWaiters();
    if (error) std::rethrow_exception(error);
}

void TweenCore::Fail() {
    // If the error came from a callback in End, the final state is already set and stays as it is.
    if (IsActive()) state = TweenState::Killed;
    onUpdate = onComplete = onKill = nullptr;
    ResumeWaiters();
}

// Waiters are unlinked but not resumed, so their coroutines stay suspended.
void TweenCore::Abandon() {
    if (IsActive()) state = TweenState::Killed;
    while (TweenWaiter* w = waiters_) RemoveWaiter(*w);
}

void TweenCore::Release() {
    onUpdate = onComplete = onKill = nullptr;
    ReleaseAccessors();
}

void TweenCore::ResumeWaiters() {
    // Take the first each time: a resumed task may stop others that wait here.
    while (TweenWaiter* w = waiters_) {
        RemoveWaiter(*w);
        w->handle.resume();
    }
}

// Appends at the tail, which gives the resume order. The node belongs to the awaiter and must stay
// in place while linked.
void TweenCore::AddWaiter(TweenWaiter& w, std::coroutine_handle<> handle) {
    w.handle = handle;
    w.prev = lastWaiter_;
    w.next = nullptr;
    w.linked = true;
    (lastWaiter_ ? lastWaiter_->next : waiters_) = &w;
    lastWaiter_ = &w;
}

void TweenCore::RemoveWaiter(TweenWaiter& w) {
    // ResumeWaiters and Abandon unlink a node before its awaiter is destroyed, so the second
    // removal must do nothing.
    if (!w.linked) return;
    (w.prev ? w.prev->next : waiters_) = w.next;
    (w.next ? w.next->prev : lastWaiter_) = w.prev;
    w.prev = w.next = nullptr;
    w.linked = false;
}

void TweenCore::MakeFrom() {
    throw std::logic_error("this tween has no From form");
}
float TweenCore::Distance() const {
    return 0.0f;
}
void TweenCore::SetLookAt(float, Vector3) {
    throw std::logic_error("SetLookAt applies to path tweens only");
}

}  // namespace detail

// --- Tweener ---

Tweener::Awaiter::~Awaiter() {
    // A coroutine destroyed while waiting must leave the list, or the tween would later resume a
    // dead frame.
    if (core_) core_->RemoveWaiter(*this);
}

detail::TweenCore& Tweener::Core() const {
    if (!core_) throw std::logic_error("empty tween handle");
    return *core_;
}

// Gives null for an ended tween, which makes the calling setting skip its change; an empty handle
// throws, as does a started tween when the setting shapes the start.
detail::TweenCore* Tweener::Settable(bool beforeStartOnly) const {
    detail::TweenCore& c = Core();
    if (!c.IsActive()) return nullptr;
    if (beforeStartOnly && c.state != TweenState::Waiting)
        throw std::logic_error("the tween has already started");
    return &c;
}

Tweener& Tweener::SetEase(Ease ease) {
    if (auto* c = Settable(false)) c->ease = ease;
    return *this;
}

Tweener& Tweener::SetUpdate(UpdateType type, bool ignoreTimeScale) {
    if (auto* c = Settable(false)) {
        c->updateType = type;
        c->ignoreTimeScale = ignoreTimeScale;
        // The old birth was read on the previous clock, so it is taken again once both fields are
        // set.
        c->MarkBirth();
    }
    return *this;
}

Tweener& Tweener::SetDelay(float seconds) {
    if (!(seconds >= 0.0f)) throw std::invalid_argument("tween delay must be >= 0");
    if (auto* c = Settable(true)) c->delay = seconds;
    return *this;
}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    if (loops == 0 || loops < -1)
        throw std::invalid_argument("tween loops must be >= 1, or -1 for ever");
    if (auto* c = Settable(true)) {
        c->loops = loops;
        c->loopType = type;
    }
    return *this;
}

Tweener& Tweener::SetSpeedBased(bool speedBased) {
    if (auto* c = Settable(true)) {
        // Advance will divide by this value.
        if (speedBased && !(c->duration > 0.0f))
            throw std::invalid_argument("a speed-based tween needs a speed > 0");
        c->speedBased = speedBased;
    }
    return *this;
}

Tweener& Tweener::SetTargetLife(std::shared_ptr<ObjectLife> life) {
    if (auto* c = Settable(false)) c->target = std::move(life);
    return *this;
}

Tweener& Tweener::SetLookAt(float lookAhead, Vector3 up) {
    if (!(lookAhead >= 0.0f && lookAhead <= 1.0f))
        throw std::invalid_argument("look-ahead must be within 0 to 1");
    if (auto* c = Settable(false)) c->SetLookAt(lookAhead, up);
    return *this;
}

Tweener& Tweener::From() {
    // A second From would swap the ends back, so it is ignored.
    if (auto* c = Settable(true); c && !c->isFrom) {
        c->MakeFrom();
        c->isFrom = true;
    }
    return *this;
}

Tweener& Tweener::OnUpdate(std::function<void()> callback) {
    if (auto* c = Settable(false)) c->onUpdate = std::move(callback);
    return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> callback) {
    if (auto* c = Settable(false)) c->onComplete = std::move(callback);
    return *this;
}

Tweener& Tweener::OnKill(std::function<void()> callback) {
    if (auto* c = Settable(false)) c->onKill = std::move(callback);
    return *this;
}

void Tweener::Kill(bool complete) {
    if (core_) core_->Kill(complete);
}

// --- Tween ---

Tweener Tween::Start(std::shared_ptr<detail::TweenCore> core) {
    // The manager keeps its own reference, so the tween runs on even if the caller drops the
    // returned handle.
    TweenManager::Current().Add(core);
    core->MarkBirth();
    return Tweener(std::move(core));
}

Tweener Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float duration) {
    return MakeValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  Vector3 endValue, float duration) {
    return MakeValueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tweener Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                  float duration) {
    return MakeValueTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

}  // namespace Engine
