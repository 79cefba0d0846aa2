// Tweens: one value driven from where it stands to an end value over a duration in
// seconds, shaped by an easing curve (OutQuad unless set). The world's TweenManager owns
// every tween; code holds a Tweener, a small copyable handle that stays safe after the
// tween has ended (it then reads as inactive, and its settings and Kill do nothing).
//
//   Tweener t = Tween::To(getter, setter, 0.0f, 0.5f).SetUpdate(UpdateType::Fixed, true);
//   co_await t;  // resumes when the tween completes or is killed
//
// A tween advances in the update it is set to: per frame (the default) or per fixed step,
// on scaled game time or, with ignoreTimeScale, on real time. A per-frame tween moves by
// each frame's scaled step (real step with ignoreTimeScale); a fixed-step tween by the
// fixed step (the real time the step stands for with ignoreTimeScale). No fixed step runs
// at time scale 0, so fixed-step tweens stand still then. A tween starts counting at the
// moment it is made: a per-frame tween made during a frame first moves in the next frame.
//
// States, and when each transition happens:
//   Waiting    from creation until the first update in which its delay has passed (a
//              tween without delay waits only for that first update). From() has already
//              written the start value; otherwise the value is untouched.
//   Playing    from that update on. Entering it, the tween reads its start value (and, if
//              speed-based, works out its duration from the distance it covers).
//   Completed  in the update where its time (all loops) runs out, or on Kill(true): the
//              end value is written, then OnUpdate, OnComplete, OnKill run, then awaiters
//              resume, inline.
//   Killed     on Kill(false), or in the first update after its target was destroyed: the
//              value stays where it is; OnKill runs, then awaiters resume, inline.
// Completed and Killed are final. A tween whose setter or callback throws is killed and
// the error logged. When the world goes, its remaining tweens are dropped as Killed
// without callbacks (their owners are gone too).
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/Ease.h"
#include "engine/async/TweenManager.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Object;
struct ObjectLife;

enum class TweenState { Waiting, Playing, Completed, Killed };

// How loops repeat: from the start each time, or back and forth.
enum class LoopType { Restart, Yoyo };

namespace detail {

// A coroutine waiting for a tween's end; lives in the coroutine's frame.
struct TweenWaiter {
    std::coroutine_handle<> handle{};
    TweenWaiter* prev = nullptr;
    TweenWaiter* next = nullptr;
    bool linked = false;
};

// The shared part of every tween: timing, easing, loops, target, callbacks, waiters.
// Each kind says how it reads its start and writes the value at a given progress.
class TweenCore {
public:
    explicit TweenCore(float duration);
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    bool IsActive() const { return state == TweenState::Waiting || state == TweenState::Playing; }
    bool TargetGone() const;

    // Moves the tween on by `delta` seconds of its own clock.
    void Advance(double delta);
    void Kill(bool complete);
    // Ends the tween as Killed after an error: no more callbacks, awaiters resumed.
    void Fail();
    // Drops the tween as Killed without running anything (the world is going).
    void Abandon();
    // Frees what the tween holds once it has ended (callbacks, accessors): breaks cycles
    // of a callback that captured its own handle.
    void Release();
    // Restarts the count of the tween's clock from now (at creation and on SetUpdate).
    void MarkBirth();

    void AddWaiter(TweenWaiter& waiter, std::coroutine_handle<> handle);
    void RemoveWaiter(TweenWaiter& waiter);

    // Kind-specific.
    virtual void Startup() = 0;           // reads the start value
    virtual void Apply(float eased) = 0;  // writes the value at eased progress (0 start, 1 end)
    virtual void MakeFrom();              // swaps to "from the given value to the current one"
    virtual float Distance() const;       // what speed-based tweens divide by their speed
    virtual void SetLookAt(float lookAhead, Vector3 up);
    virtual void ReleaseAccessors() {}

    // Progress, then settings; what every update reads comes first.
    TweenState state = TweenState::Waiting;
    UpdateType updateType = UpdateType::Normal;
    bool ignoreTimeScale = false;
    bool caughtUp = false;  // past the first updates, which count from its birth
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;   // -1: forever
    float duration;  // seconds, or units per second when speed-based
    float delay = 0;
    double elapsed = 0;  // seconds moved since creation, delay included
    std::shared_ptr<ObjectLife> target;
    std::function<void()> onUpdate;
    bool speedBased = false;
    bool isFrom = false;
    std::function<void()> onComplete, onKill;

private:
    void End(TweenState final);
    void ResumeWaiters();
    float FinalProgress() const;
    double CatchUp(double delta);

    double birth_ = 0;                // the tween clock's reading at creation
    TweenWaiter* waiters_ = nullptr;  // in the order they began to wait
    TweenWaiter* lastWaiter_ = nullptr;
};

}  // namespace detail

// A handle to a tween. Copies share the tween. An empty handle (default-made) stands for
// "no tween": it reads as Killed and inactive, and Kill does nothing on it.
class Tweener {
public:
    Tweener() = default;
    explicit Tweener(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    TweenState State() const { return core_ ? core_->state : TweenState::Killed; }
    // Waiting or Playing.
    bool IsActive() const { return core_ && core_->IsActive(); }
    // Playing: past its delay and not yet ended.
    bool IsPlaying() const { return core_ && core_->state == TweenState::Playing; }
    // Seconds (or units per second when speed-based).
    float Duration() const { return core_ ? core_->duration : 0.0f; }
    bool Empty() const { return !core_; }

    // Chainable settings. Delay, loops, From and speed base shape how the tween starts and
    // must be set while it is Waiting (else std::logic_error); on an ended tween every
    // setting is ignored; on an empty handle it is an error.
    Tweener& SetEase(Ease ease);
    Tweener& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
    Tweener& SetDelay(float seconds);
    // loops: how many times to play, -1 for ever.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The duration becomes a speed: units (of the tweened value) per second.
    Tweener& SetSpeedBased(bool speedBased = true);
    // The tween is killed when this object is destroyed. Transform shortcuts set it.
    // (Defined with the scene's tween helpers, where objects are known.)
    Tweener& SetTarget(const Object& target);
    // The same, given the object's life token.
    Tweener& SetTargetLife(std::shared_ptr<ObjectLife> life);
    // Path tweens: face along the path, toward the point `lookAhead` (a fraction of the
    // path, 0 to 1) further on; the object's forward (+z) turns that way, `up` kept up.
    Tweener& SetLookAt(float lookAhead, Vector3 up = Vector3::up);
    // Starts from the end value given at creation (written at once) and goes to the value
    // that was current.
    Tweener& From();
    // OnUpdate: after each write of the value. OnComplete: when it completes.
    // OnKill: when it ends either way (after OnComplete).
    Tweener& OnUpdate(std::function<void()> callback);
    Tweener& OnComplete(std::function<void()> callback);
    Tweener& OnKill(std::function<void()> callback);

    // Ends the tween now: completed at its end value, or killed where it stands.
    void Kill(bool complete = false);

    // co_await: resumes when the tween ends, however it ends, and yields its final state.
    class Awaiter : detail::TweenWaiter {
    public:
        explicit Awaiter(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        ~Awaiter();
        bool await_ready() const noexcept { return !core_ || !core_->IsActive(); }
        void await_suspend(std::coroutine_handle<> h) { core_->AddWaiter(*this, h); }
        TweenState await_resume() const noexcept {
            return core_ ? core_->state : TweenState::Killed;
        }

    private:
        std::shared_ptr<detail::TweenCore> core_;
    };
    Awaiter AwaitCompletion() const { return Awaiter(core_); }
    Awaiter operator co_await() const { return Awaiter(core_); }

private:
    detail::TweenCore& Core() const;
    detail::TweenCore* Settable(bool beforeStartOnly) const;
    std::shared_ptr<detail::TweenCore> core_;
};

// Tweens over a getter and a setter, made in the current world. Duration in seconds (>= 0).
class Tween {
public:
    Tween() = delete;
    static Tweener To(std::function<float()> getter, std::function<void(float)> setter,
                      float endValue, float duration);
    static Tweener To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                      Vector3 endValue, float duration);
    static Tweener To(std::function<Color()> getter, std::function<void(Color)> setter,
                      Color endValue, float duration);

    // Hands a tween of any kind to the current world's manager.
    static Tweener Start(std::shared_ptr<detail::TweenCore> core);
};

}  // namespace Engine
