#include "engine/async/TaskScheduler.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Debug.h"

namespace Engine {

namespace {
TaskScheduler* current = nullptr;  // the scheduler of the current world; main thread only
}

WaitNode::~WaitNode() {
    if (scheduler_) scheduler_->Unregister(*this);
}

void WaitNode::Wait(std::coroutine_handle<> handle, PlayerLoopTiming timing) {
    handle_ = handle;
    TaskScheduler::Current().Register(*this, timing);
}

const SchedulerClock& WaitNode::Clock() const {
    return TaskScheduler::Current().clock();
}

TaskScheduler::TaskScheduler() : previous_(current) {
    current = this;
}

TaskScheduler::~TaskScheduler() {
    CancelAll();
    for (auto& list : lists_)
        for (WaitNode* n : list)
            if (n) n->scheduler_ = nullptr;
    if (current == this) current = previous_;
}

TaskScheduler& TaskScheduler::Current() {
    if (!current) {
        static TaskScheduler fallback;  // tests without a world
        current = &fallback;
    }
    return *current;
}

void TaskScheduler::Register(WaitNode& node, PlayerLoopTiming timing) {
    auto& list = List(timing);
    node.scheduler_ = this;
    node.timing_ = timing;
    node.index_ = list.size();
    list.push_back(&node);
}

void TaskScheduler::Unregister(WaitNode& node) {
    auto& list = List(node.timing_);
    if (node.index_ < list.size() && list[node.index_] == &node) list[node.index_] = nullptr;
    node.scheduler_ = nullptr;
}

void TaskScheduler::Poll(PlayerLoopTiming timing) {
    auto& list = List(timing);
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        WaitNode* node = list[i];
        if (!node || !node->Ready(clock_)) continue;
        list[i] = nullptr;
        node->scheduler_ = nullptr;
        node->handle_.resume();  // the node may be gone after this
    }
    // Compact in place, keeping order; nodes added during the poll stay at the end.
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (WaitNode* node = list[i]) {
            node->index_ = out;
            list[out++] = node;
        }
    }
    list.resize(out);
}

std::size_t TaskScheduler::WaitingCount() const {
    std::size_t n = 0;
    for (auto& list : lists_)
        n += static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [](auto* p) { return p != nullptr; }));
    return n;
}

void TaskScheduler::SetUnobservedErrorHandler(std::function<void(std::exception_ptr)> handler) {
    unobserved_ = std::move(handler);
}

void TaskScheduler::ReportUnobserved(std::exception_ptr error) {
    if (unobserved_) {
        unobserved_(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("A task failed with an unknown error");
    }
}

void TaskScheduler::AdoptDetached(std::coroutine_handle<> handle) {
    detached_.push_back(handle.address());
}

void TaskScheduler::ReleaseDetached(std::coroutine_handle<> handle) {
    // Usually one of the latest: searched from the end.
    for (auto it = detached_.rbegin(); it != detached_.rend(); ++it)
        if (*it == handle.address()) {
            detached_.erase(std::next(it).base());
            return;
        }
}

void TaskScheduler::CancelAll() {
    // Destroying a forgotten task destroys what it awaits in turn, and their wait nodes
    // leave the lists as they go; newest first.
    while (!detached_.empty()) {
        void* address = detached_.back();
        detached_.pop_back();
        std::coroutine_handle<>::from_address(address).destroy();
    }
}

}  // namespace Engine
