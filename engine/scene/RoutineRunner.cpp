/*
 * Drives each routine as a stack of coroutines with the innermost on top. Start runs the first
 * step at once; later Step and StepFixed ask Ready whether the top routine's wait is over and, if
 * so, let Advance resume it until it waits again, with Arm noting when the wait began. Every
 * ending during the runner's life goes through Finish, which sets the status, frees the frames and
 * resumes waiting tasks. Ended entries stay in running_ until the next Step sweeps them out.
 */
#include "engine/scene/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Engine {

RoutineHandle::Awaiter::~Awaiter() {
    // A task destroyed while waiting takes its pointer off the list. Finish empties the handle
    // before resuming, so a waiter it already removed skips this.
    if (state_ && handle) std::erase(state_->waiters, static_cast<RoutineWaiter*>(this));
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) {
    handle = h;
    state_->waiters.push_back(this);
}

RoutineRunner::~RoutineRunner() {
    // Tasks still awaiting a routine are cancelled with the world; just drop the routines.
    for (auto& s : running_) {
        // Handles share the state and can outlive the runner, so they must read Stopped.
        s->status = RoutineStatus::Stopped;
        s->waiters.clear();
        s->stack.clear();
    }
}

RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    auto state = std::allocate_shared<RoutineState>(PoolAllocator<RoutineState>());
    state->owner = &owner;
    state->ownerLife = owner.Life();
    state->stack.push_back(std::move(routine));
    // Listed before the first step, so a stop by owner made from inside that step finds it.
    running_.push_back(state);
    Advance(*state);
    return RoutineHandle(state);
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    if (auto& s = handle.State(); s && s->status == RoutineStatus::Running)
        Finish(*s, RoutineStatus::Stopped);
}

void RoutineRunner::StopAll(const Component& owner) {
    // Finish resumes tasks that may start routines and grow running_, so the loop uses an index
    // and its own copy of the pointer.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        auto s = running_[i];
        if (s->owner == &owner && s->status == RoutineStatus::Running)
            Finish(*s, RoutineStatus::Stopped);
    }
}

void RoutineRunner::StopAllOn(const ObjectLife* gameObjectLife) {
    for (std::size_t i = 0; i < running_.size(); ++i) {
        auto s = running_[i];
        if (s->status != RoutineStatus::Running) continue;
        // The life record is tested first because owner dangles once the component is gone. Such
        // orphans are stopped whichever object was asked for.
        if (!s->ownerLife->object || s->owner->gameObject().Life().get() == gameObjectLife)
            Finish(*s, RoutineStatus::Stopped);
    }
}

bool RoutineRunner::OwnerGone(const RoutineState& s) const {
    return !s.ownerLife->object || s.owner->IsPendingDestroy() ||
           !s.owner->gameObject().activeInHierarchy();
}

void RoutineRunner::Step() {
    // The count is fixed up front: routines started during this pass already had their first step
    // and wait for the next one.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto s = running_[i];  // keeps it alive through its own step
        if (s->status != RoutineStatus::Running) continue;
        if (OwnerGone(*s)) {
            Finish(*s, RoutineStatus::Stopped);
            continue;
        }
        if (ReadyOrFault(*s, false)) Advance(*s);
    }
    // Erasing only after the loop keeps its indices valid.
    std::erase_if(running_, [](auto& s) { return s->status != RoutineStatus::Running; });
}

void RoutineRunner::StepFixed() {
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto s = running_[i];
        // A routine whose owner is gone is only passed over here; Step stops it.
        if (s->status != RoutineStatus::Running || OwnerGone(*s)) continue;
        if (ReadyOrFault(*s, true)) Advance(*s);
    }
}

bool RoutineRunner::ReadyOrFault(RoutineState& s, bool fixedPhase) {
    // A condition it waits on that throws is the routine's own error.
    try {
        return Ready(s, fixedPhase);
    } catch (...) {
        Debug::LogException(std::current_exception());
        Finish(s, RoutineStatus::Faulted);
        return false;
    }
}

bool RoutineRunner::Ready(RoutineState& s, bool fixedPhase) {
    auto& instruction = s.stack.back().Instruction();
    const SchedulerClock& c = *clock_;
    return std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, WaitForFixedUpdate>) {
                // Strictly greater, so a routine that yields in fixed step 7 resumes in step 8 and
                // not again in 7.
                return fixedPhase && c.fixedStep > s.waitFixedStep;
            } else if (fixedPhase) {
                return false;
            } else if constexpr (std::is_same_v<W, detail::NextFrameTag>) {
                return c.frame > s.waitFrame;
            } else if constexpr (std::is_same_v<W, WaitForSeconds>) {
                // The slack absorbs rounding: ten frames of 0.1 add up to 0.9999999999999999,
                // which must still end a wait until 1.
                return c.time >= s.waitUntil - 1e-9;
            } else if constexpr (std::is_same_v<W, WaitForSecondsRealtime>) {
                return c.unscaledTime >= s.waitUntil - 1e-9;
            } else if constexpr (std::is_same_v<W, WaitUntilTrue>) {
                return w.condition();
            } else if constexpr (std::is_same_v<W, WaitWhile>) {
                return !w.condition();
            } else if constexpr (std::is_same_v<W, std::shared_ptr<Routine>>) {
                return false;  // nested routines are on the stack, never an instruction here
            } else {
                // An empty handle counts as ended, and so does a stopped or faulted routine.
                return !w || w->status != RoutineStatus::Running;
            }
        },
        instruction);
}

void RoutineRunner::Arm(RoutineState& s) {
    auto& instruction = s.stack.back().Instruction();
    const SchedulerClock& c = *clock_;
    s.waitFrame = c.frame;
    s.waitFixedStep = c.fixedStep;
    // Both timed waits share waitUntil, each on its own clock: 2 seconds armed at time 5 gives 7.
    // Ready must compare against the same clock.
    if (auto* w = std::get_if<WaitForSeconds>(&instruction)) s.waitUntil = c.time + w->seconds;
    if (auto* w = std::get_if<WaitForSecondsRealtime>(&instruction))
        s.waitUntil = c.unscaledTime + w->seconds;
}

void RoutineRunner::Advance(RoutineState& s) {
    try {
        while (s.status == RoutineStatus::Running) {
            Routine& top = s.stack.back();
            // While this is set, Finish leaves the stack alone, since destroying a coroutine that
            // is executing is undefined.
            s.stepping = true;
            const bool more = top.Resume();
            s.stepping = false;
            if (s.status != RoutineStatus::Running) {
                s.stack.clear();  // stopped from inside this step (its object deactivated, say)
                return;
            }
            if (!more) {
                // This level is done: back to the routine that yielded it, in the same frame.
                s.stack.pop_back();
                if (s.stack.empty()) {
                    Finish(s, RoutineStatus::Completed);
                    return;
                }
                continue;
            }
            auto& instruction = top.Instruction();
            if (auto* nested = std::get_if<std::shared_ptr<Routine>>(&instruction)) {
                // Moved out and replaced before the push, which may reallocate the stack and leave
                // top and instruction dangling. The tag is a placeholder: when the inner routine
                // ends, the loop resumes the outer one without testing it.
                Routine inner = std::move(**nested);
                instruction = detail::NextFrameTag{};
                s.stack.push_back(std::move(inner));  // its first step runs now
                continue;
            }
            Arm(s);
            if (std::holds_alternative<WaitUntilTrue>(instruction) ||
                std::holds_alternative<WaitWhile>(instruction) ||
                std::holds_alternative<std::shared_ptr<RoutineState>>(instruction)) {
                // Timed waits are not tested here, so even one of zero seconds returns and waits
                // for a later pass.
                if (Ready(s, false)) continue;  // already satisfied: no frame is spent
            }
            return;
        }
    } catch (...) {
        s.stepping = false;
        Debug::LogException(std::current_exception());
        // A routine stopped inside the step that then threw keeps its Stopped status.
        if (s.status == RoutineStatus::Running) Finish(s, RoutineStatus::Faulted);
        s.stack.clear();
    }
}

void RoutineRunner::Finish(RoutineState& s, RoutineStatus status) {
    s.status = status;
    // A routine stopped from inside its own step is still executing: Advance frees its
    // frames once the step returns.
    if (!s.stepping) s.stack.clear();
    // A resumed task may destroy another waiter, which then leaves the list itself.
    while (!s.waiters.empty()) {
        RoutineWaiter* w = s.waiters.front();
        s.waiters.erase(s.waiters.begin());
        // The handle is emptied first because resuming may destroy the waiter, so w must not be
        // touched afterwards.
        std::exchange(w->handle, {}).resume();
    }
}

}  // namespace Engine
