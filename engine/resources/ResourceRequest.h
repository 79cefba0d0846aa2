// An asynchronous resource load in progress. The file is read and decoded on the worker
// pool; the result is handed over on the main thread through the main-thread queue, so a
// request is never done in the frame that asked for it. States: Loading, then Done (with
// an asset, or with none when the resource is missing or failed to decode — then error()
// tells which). A task may `co_await *request`, which yields the asset.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>

#include "engine/async/TaskScheduler.h"

namespace Engine {

class ResourceRequestBase {
public:
    enum class State { Loading, Done };

    virtual ~ResourceRequestBase() = default;

    State state() const { return state_; }
    bool isDone() const { return state_ == State::Done; }
    // 0 while loading, 1 once done.
    float progress() const { return isDone() ? 1.0f : 0.0f; }
    // The decode failure, when the file existed but could not be loaded (already logged).
    std::exception_ptr error() const { return error_; }

protected:
    void MarkDone(std::exception_ptr error) {
        error_ = std::move(error);
        state_ = State::Done;
    }

private:
    State state_ = State::Loading;
    std::exception_ptr error_;
};

template <typename T>
class ResourceRequest final : public ResourceRequestBase {
public:
    // The loaded asset once done; null while loading and when nothing was loaded.
    const std::shared_ptr<T>& asset() const { return asset_; }

    // Called on the main thread by the loader.
    void Complete(std::shared_ptr<T> asset, std::exception_ptr error) {
        asset_ = std::move(asset);
        MarkDone(std::move(error));
    }

    class Awaiter final : public WaitNode {
    public:
        explicit Awaiter(ResourceRequest& request) : request_(request) {}
        bool await_ready() const noexcept { return request_.isDone(); }
        void await_suspend(std::coroutine_handle<> h) { Wait(h, PlayerLoopTiming::Update); }
        std::shared_ptr<T> await_resume() const { return request_.asset(); }
        bool Ready(const SchedulerClock&) const override { return request_.isDone(); }

    private:
        ResourceRequest& request_;
    };
    // Resumes in the Update phase of the frame in which the load completed.
    Awaiter operator co_await() { return Awaiter(*this); }

private:
    std::shared_ptr<T> asset_;
};

}  // namespace Engine
