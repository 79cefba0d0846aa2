// Task<T>: an asynchronous operation written as a C++20 coroutine. It starts eagerly
// (runs inside the call until its first suspension), resumes only on the main thread
// from the frame loop, and resumes whoever awaits it inline when it completes.
//
// States: Running (from the call until it completes), then Succeeded or Faulted. A task
// whose Task object is destroyed while running is cancelled: its coroutine is destroyed
// with whatever it awaits. Forget() lets it run on unowned; if it then fails, the error
// goes to the scheduler's unobserved-error handler. Frames are pooled (RecyclingPool.h).
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/TaskScheduler.h"
#include "engine/core/RecyclingPool.h"

namespace Engine {

enum class TaskStatus { Running, Succeeded, Faulted };

template <typename T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation{};
    std::exception_ptr error{};
    bool detached = false;
    TaskScheduler* scheduler = &TaskScheduler::Current();

    // Coroutine frames come from the recycling pool: a task started every turn reuses the
    // frame of the one before.
    static void* operator new(std::size_t bytes) { return RecyclingPool::Allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
        RecyclingPool::Free(frame, bytes);
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            TaskPromiseBase& p = h.promise();
            std::coroutine_handle<> next = p.continuation ? p.continuation : std::noop_coroutine();
            if (p.detached) {
                TaskScheduler* s = p.scheduler;
                std::exception_ptr error = p.error;
                s->ReleaseDetached(h);
                h.destroy();
                if (error) s->ReportUnobserved(error);
            }
            return next;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object();
    template <typename U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool IsCompleted() const { return handle_ && handle_.done(); }
    TaskStatus Status() const {
        if (!IsCompleted()) return TaskStatus::Running;
        return handle_.promise().error ? TaskStatus::Faulted : TaskStatus::Succeeded;
    }
    // The result of a completed task; rethrows its error.
    decltype(auto) Result() const {
        if (!IsCompleted()) throw std::logic_error("Task has not completed");
        auto& p = handle_.promise();
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*p.value);
    }

    // Lets the task run on by itself. A completed task's error is reported at once.
    void Forget() {
        if (!handle_) return;
        Handle h = std::exchange(handle_, {});
        if (h.done()) {
            std::exception_ptr error = h.promise().error;
            TaskScheduler* s = h.promise().scheduler;
            h.destroy();
            if (error) s->ReportUnobserved(error);
            return;
        }
        h.promise().detached = true;
        h.promise().scheduler->AdoptDetached(h);
    }

    auto operator co_await() && noexcept { return Awaiter{handle_}; }
    auto operator co_await() & noexcept { return Awaiter{handle_}; }

private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
        void await_suspend(std::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
        }
        T await_resume() {
            if (!handle) throw std::logic_error("awaiting an empty Task");
            auto& p = handle.promise();
            p.continuation = {};
            if (p.error) std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };

    void Release() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }
    Handle handle_{};
};

namespace detail {
template <typename T>
Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace Engine
