// Where suspended tasks wait: lists of wait nodes per frame phase, polled by the frame
// loop. A node lives inside the waiting coroutine's frame, so waiting allocates nothing
// per frame; a node that goes away (its coroutine destroyed) leaves its list at once.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace Engine {

enum class PlayerLoopTiming { Update, FixedUpdate, EndOfFrame };

// The clocks a wait node compares against, refreshed by the frame loop before each poll.
struct SchedulerClock {
    long long frame = 0;       // frames begun
    long long fixedStep = 0;   // fixed steps taken
    double time = 0;           // scaled game time
    double unscaledTime = 0;   // real time
    double fixedTime = 0;      // scaled time reached by the fixed steps
    double fixedRealTime = 0;  // real time counted by the fixed steps
    bool inFixedStep = false;  // inside a fixed step of the frame loop
};

class TaskScheduler;

class WaitNode {
public:
    WaitNode() = default;
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;
    virtual ~WaitNode();

    virtual bool Ready(const SchedulerClock& clock) const = 0;

protected:
    // Puts the node on the list of `timing`; the coroutine resumes when Ready holds.
    void Wait(std::coroutine_handle<> handle, PlayerLoopTiming timing);
    const SchedulerClock& Clock() const;

private:
    friend class TaskScheduler;
    std::coroutine_handle<> handle_{};
    TaskScheduler* scheduler_ = nullptr;
    PlayerLoopTiming timing_ = PlayerLoopTiming::Update;
    std::size_t index_ = 0;
};

class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The scheduler of the current world (or a process-wide one when there is no world).
    static TaskScheduler& Current();

    SchedulerClock& clock() { return clock_; }
    const SchedulerClock& clock() const { return clock_; }

    void Register(WaitNode& node, PlayerLoopTiming timing);
    void Unregister(WaitNode& node);
    // Resumes every node of `timing` that is ready, in the order they began to wait.
    // Nodes added during the poll wait for the next one.
    void Poll(PlayerLoopTiming timing);
    std::size_t WaitingCount() const;

    // Errors of tasks that nobody awaits (Forget). Default: log the exception.
    void SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler);
    void ReportUnobserved(std::exception_ptr error);

    // Forgotten tasks still running; destroyed (cancelled) with the scheduler.
    void AdoptDetached(std::coroutine_handle<> handle);
    void ReleaseDetached(std::coroutine_handle<> handle);
    std::size_t DetachedCount() const { return detached_.size(); }
    void CancelAll();

private:
    std::vector<WaitNode*>& List(PlayerLoopTiming timing) {
        return lists_[static_cast<int>(timing)];
    }
    std::vector<WaitNode*> lists_[3];
    SchedulerClock clock_;
    std::function<void(std::exception_ptr)> unobserved_;
    // In the order they were forgotten; the list keeps its room, so forgetting a task
    // every turn allocates nothing once it has grown.
    std::vector<void*> detached_;
    TaskScheduler* previous_ = nullptr;
};

}  // namespace Engine
