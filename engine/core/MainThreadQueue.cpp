#include "engine/core/MainThreadQueue.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/core/Debug.h"

namespace Engine {

namespace {

struct QueueState {
    std::mutex mutex;
    std::deque<std::function<void()>> pending;
};

// Never destroyed: workers and late log calls may still post while the program exits.
QueueState& State() {
    static QueueState* state = new QueueState;
    return *state;
}

// Initialised before main runs, so on the thread that starts the program.
std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.pending.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    if (!IsMainThread()) throw std::logic_error("MainThreadQueue::Drain called off the main thread");
    auto& s = State();
    {
        // The usual frame has nothing queued: return before making a batch, which allocates.
        std::lock_guard lock(s.mutex);
        if (s.pending.empty()) return;
    }
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(s.mutex);
        batch.swap(s.pending);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("MainThreadQueue: a queued function threw a non-standard exception");
        }
    }
}

std::size_t MainThreadQueue::PendingCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.pending.size();
}

void MainThreadQueue::BindToCurrentThread() { mainThread.store(std::this_thread::get_id()); }

bool MainThreadQueue::IsMainThread() { return mainThread.load() == std::this_thread::get_id(); }

}  // namespace Engine
