// A stepped routine: a coroutine driven once per frame by its component, waiting between
// steps on what it yields:
//   co_yield nullptr;                          the next frame
//   co_yield WaitForSeconds{s};                s seconds of scaled time
//   co_yield WaitForSecondsRealtime{s};        s seconds of real time
//   co_yield WaitForFixedUpdate{};             the next fixed step
//   co_yield WaitWhile/WaitUntilTrue{pred};    a condition
//   co_yield OtherRoutine();                   a nested routine, to its end
//   co_yield handle;                           another running routine, to its end
// Started with Component::StartCoroutine, which runs the first step inside the call.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>
#include <variant>

#include "engine/async/Condition.h"
#include "engine/core/RecyclingPool.h"

namespace Engine {

struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitForFixedUpdate {};
struct WaitUntilTrue {
    Condition condition;
};
struct WaitWhile {
    Condition condition;
};

class Routine;
class RoutineHandle;
struct RoutineState;

namespace detail {
struct NextFrameTag {};
}  // namespace detail

// What a routine waits on after a step.
using YieldInstruction =
    std::variant<detail::NextFrameTag, WaitForSeconds, WaitForSecondsRealtime, WaitForFixedUpdate,
                 WaitUntilTrue, WaitWhile, std::shared_ptr<Routine>, std::shared_ptr<RoutineState>>;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        // Frames come from the recycling pool, like tasks' (engine/core/RecyclingPool.h).
        static void* operator new(std::size_t bytes) { return RecyclingPool::Allocate(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            RecyclingPool::Free(frame, bytes);
        }
        YieldInstruction instruction;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) {
            instruction = detail::NextFrameTag{};
            return {};
        }
        std::suspend_always yield_value(WaitForSeconds w) {
            instruction = w;
            return {};
        }
        std::suspend_always yield_value(WaitForSecondsRealtime w) {
            instruction = w;
            return {};
        }
        std::suspend_always yield_value(WaitForFixedUpdate w) {
            instruction = w;
            return {};
        }
        std::suspend_always yield_value(WaitUntilTrue w) {
            instruction = std::move(w);
            return {};
        }
        std::suspend_always yield_value(WaitWhile w) {
            instruction = std::move(w);
            return {};
        }
        std::suspend_always yield_value(Routine nested) {
            instruction = std::make_shared<Routine>(std::move(nested));
            return {};
        }
        std::suspend_always yield_value(const RoutineHandle& other);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    // Runs one step; tells whether the routine has more to do.
    bool Resume() {
        if (Done()) return false;
        handle_.resume();
        if (handle_.promise().error)
            std::rethrow_exception(std::exchange(handle_.promise().error, {}));
        return !handle_.done();
    }
    YieldInstruction& Instruction() { return handle_.promise().instruction; }

private:
    Handle handle_{};
};

}  // namespace Engine
