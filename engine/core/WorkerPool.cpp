#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#ifndef __EMSCRIPTEN__
#include <stop_token>
#include <thread>
#endif
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"

namespace Engine {

namespace {

thread_local bool onWorker = false;

void RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("WorkerPool: work threw a non-standard exception");
    }
}

#ifdef __EMSCRIPTEN__
// The page has one thread: work waits in a queue and runs on it between frames
// (RunQueued) or when someone waits for it, never inside the call that queued it.
class Pool {
public:
    void Push(std::function<void()> work) { queue_.push_back(std::move(work)); }

    std::size_t RunQueued() {
        std::size_t ran = 0;
        while (!queue_.empty()) {
            auto work = std::move(queue_.front());
            queue_.pop_front();
            onWorker = true;
            RunGuarded(work);
            onWorker = false;
            ++ran;
        }
        return ran;
    }

    void WaitIdle() { RunQueued(); }

    std::size_t Count() const { return 0; }

private:
    std::deque<std::function<void()>> queue_;
};
#else
class Pool {
public:
    Pool() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned count = std::clamp(cores / 2, 2u, 4u);
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this](std::stop_token stop) { Loop(stop); });
    }

    // Finishes the queued work before the threads go, so nothing posted is dropped.
    ~Pool() { threads_.clear(); }

    void Push(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(work));
        }
        wake_.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    }

    std::size_t Count() const { return threads_.size(); }

private:
    void Loop(const std::stop_token& stop) {
        onWorker = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, stop, [&] { return !queue_.empty(); });
            if (queue_.empty()) return;  // stop requested and nothing left
            auto work = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            RunGuarded(work);
            work = nullptr;  // release captures off the lock, before counting idle
            lock.lock();
            if (--running_ == 0 && queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any wake_;  // stop-aware: a stop request wakes the wait
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    int running_ = 0;
    std::vector<std::jthread> threads_;  // last, so the threads stop before the rest goes
};
#endif

std::atomic<bool> poolMade{false};

Pool& Instance() {
    static Pool pool;
    poolMade.store(true);
    return pool;
}

}  // namespace

void WorkerPool::Run(std::function<void()> work) {
    if (!work) throw std::invalid_argument("WorkerPool::Run: empty work");
    Instance().Push(std::move(work));
}

void WorkerPool::RunThen(std::function<void()> work, std::function<void()> onDone) {
    if (!work) throw std::invalid_argument("WorkerPool::RunThen: empty work");
    Instance().Push([work = std::move(work), onDone = std::move(onDone)]() mutable {
        RunGuarded(work);
        if (onDone) MainThreadQueue::Post(std::move(onDone));
    });
}

void WorkerPool::WaitIdle() {
    if (onWorker) throw std::logic_error("WorkerPool::WaitIdle called from a worker");
    if (!poolMade.load()) return;  // no pool, no work: waiting must not start the threads
    Instance().WaitIdle();
}

std::size_t WorkerPool::RunQueued() {
#ifdef __EMSCRIPTEN__
    if (onWorker) throw std::logic_error("WorkerPool::RunQueued called from a worker");
    return Instance().RunQueued();
#else
    return 0;
#endif
}

std::size_t WorkerPool::ThreadCount() { return Instance().Count(); }

bool WorkerPool::IsWorkerThread() { return onWorker; }

}  // namespace Engine
