#include "engine/core/EngineContext.h"

#include <stdexcept>

#include "engine/core/WorkerPool.h"

namespace Engine {

namespace {

std::atomic<EngineContext*> newest{nullptr};  // the context made last; changed on the main thread
thread_local EngineContext* onThisThread = nullptr;
std::atomic<std::size_t> slotsTaken{0};

}  // namespace

EngineContext::EngineContext() : previous_(newest.load()) {
    owned_.reserve(MaxParts);
    newest.store(this);
}

EngineContext::EngineContext(ProcessTag) {
    owned_.reserve(MaxParts);
}

EngineContext::~EngineContext() {
    // Background work may be reading a part.
    if (!WorkerPool::IsWorkerThread()) WorkerPool::WaitIdle();
    // Newest first, while this context is still current: a part going may use an older one
    // (and one used again on the way out is made afresh and goes too).
    while (!owned_.empty()) {
        const Owned last = owned_.back();
        owned_.pop_back();
        slots_[last.slot].store(nullptr);
        last.destroy(last.part);
    }
    if (newest.load() == this) newest.store(previous_);
}

EngineContext& EngineContext::Current() {
    if (onThisThread) return *onThisThread;
    if (EngineContext* context = newest.load()) return *context;
    // Never destroyed: worker threads may still use it while the process ends.
    static EngineContext* process = new EngineContext(ProcessTag{});
    return *process;
}

std::size_t EngineContext::TakeSlot() {
    const std::size_t slot = slotsTaken.fetch_add(1);
    if (slot >= MaxParts) throw std::logic_error("EngineContext: more parts than MaxParts");
    return slot;
}

void* EngineContext::Make(std::size_t slot, void* (*create)(), void (*destroy)(void*)) {
    std::lock_guard lock(makeMutex_);
    if (void* part = slots_[slot].load(std::memory_order_acquire)) return part;
    void* part = create();
    owned_.push_back({slot, part, destroy});
    slots_[slot].store(part, std::memory_order_release);
    return part;
}

EngineContext::UseOnThisThread::UseOnThisThread(EngineContext& context) : previous_(onThisThread) {
    onThisThread = &context;
}

EngineContext::UseOnThisThread::~UseOnThisThread() {
    onThisThread = previous_;
}

}  // namespace Engine
