/*
 * Turns elapsed time into state positions and fired events. Advance scales the time by the speed
 * and gives it to Step, for the current state alone or for both source and target of a cross-fade;
 * Step cuts the time at state ends, and FireRange fires the events of each stretch. Operations run
 * in the middle of this and may change the state, swap the controller or destroy the animator. The
 * code therefore takes Life() and generation_ before firing and gives up once either shows a
 * change.
 */
#include "engine/animation/Animator.h"

#include <cmath>
#include <limits>

#include <fmt/core.h>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace Engine {

// OnDisable clears system_, so this acts only when the animator is destroyed while still listed,
// and keeps a dangling pointer out of the system.
Animator::~Animator() {
    if (system_) system_->Remove(*this);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    transition_.reset();
    // State indexes belong to one controller, so the old position and transition are dropped with
    // it. Without a controller the state stays -1 and Advance does nothing.
    current_ = Playing{};
    if (controller_) current_.state = controller_->defaultState();
    ++generation_;
}

void Animator::CheckLayer(int layer) const {
    if (layer != 0 && layer != -1) throw Exception(fmt::format("animator has one layer; layer {} asked for", layer));
}

int Animator::CheckedState(std::string_view state) const {
    const int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0)
        Debug::LogWarning(fmt::format("animator on '{}': no state named '{}'", gameObject().Name(), state));
    return index;
}

// Needs a controller and a valid index. Marking the state fresh lets an event exactly at the
// starting time fire: entering a 2-second state at 0.5 starts at second 1 and includes an event
// there.
void Animator::Enter(int state, float normalizedTime) {
    transition_.reset();
    current_.state = state;
    current_.seconds = static_cast<double>(normalizedTime) * controller_->states()[static_cast<std::size_t>(state)].length;
    current_.fresh = true;
    ++generation_;
}

void Animator::Play(std::string_view state) {
    const int index = CheckedState(state);
    if (index < 0) return;
    // During a cross-fade, naming the source state does not return here: it drops the transition
    // and restarts the state from 0.
    if (index == current_.state && !transition_) return;
    Enter(index, 0);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    CheckLayer(layer);
    if (std::isnan(normalizedTime)) throw Exception("animator Play: normalised time is not a number");
    // Negative infinity is "wherever it is": the same as Play(state).
    if (normalizedTime == -std::numeric_limits<float>::infinity()) return Play(state);
    // Tested before the name is looked up, so a bad time throws even when the state is unknown.
    if (!std::isfinite(normalizedTime) || normalizedTime < 0)
        throw Exception("animator Play: normalised time must be finite and >= 0");
    const int index = CheckedState(state);
    if (index >= 0) Enter(index, normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    CheckLayer(layer);
    const int index = controller_ ? controller_->FindState(stateNameHash) : -1;
    if (index < 0) {
        Debug::LogWarning(fmt::format("animator on '{}': no state with hash {}", gameObject().Name(), stateNameHash));
        return;
    }
    Play(controller_->states()[static_cast<std::size_t>(index)].name, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float normalizedTransitionDuration, int layer) {
    CheckLayer(layer);
    const int index = CheckedState(state);
    if (index < 0) return;
    // Asking again for the running target must not restart the blend, so a call repeated every
    // frame still lets it finish.
    if (transition_ && transition_->target.state == index) return;
    if (index == current_.state) {
        if (transition_) {
            transition_.reset();  // back to the state still playing
            ++generation_;
        }
        return;
    }
    // The negated comparison also sends a NaN duration to an immediate start.
    if (current_.state < 0 || !(normalizedTransitionDuration > 0)) return Enter(index, 0);
    const float sourceLength = controller_->states()[static_cast<std::size_t>(current_.state)].length;
    // Replaces any transition under way: the source keeps playing and the earlier target is
    // dropped. A fraction of 0.25 on a 2-second source gives 0.5 seconds.
    transition_ = std::make_unique<Transition>();
    transition_->target.state = index;
    transition_->duration = static_cast<double>(normalizedTransitionDuration) * sourceLength;
    ++generation_;
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const auto& s = controller_->states()[static_cast<std::size_t>(p.state)];
    info.name = s.name;
    info.shortNameHash = s.nameHash;
    info.length = s.length;
    info.loop = s.loop;
    info.normalizedTime = static_cast<float>(p.seconds / s.length);
    info.speed = speed_;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    CheckLayer(layer);
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    CheckLayer(layer);
    return transition_ ? Info(transition_->target) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    CheckLayer(layer);
    return transition_ != nullptr;
}

void Animator::SetSpeed(float speed) {
    if (!std::isfinite(speed) || speed < 0) throw Exception("animator speed must be finite and >= 0");
    speed_ = speed;
}

void Animator::OnEnable() {
    system_ = &world().System<AnimationSystem>();
    system_->Add(*this);
}

void Animator::OnDisable() {
    if (system_) system_->Remove(*this);
    system_ = nullptr;
}

void Animator::Advance(float seconds) {
    if (!controller_ || current_.state < 0 || !isActiveAndEnabled()) return;
    const double delta = static_cast<double>(seconds) * speed_;
    // At speed 0 nothing moves and `fresh` stays set, so an event at time 0 waits for the first
    // step that does.
    if (!(delta > 0)) return;
    if (!transition_) {
        Step(current_, delta, true);
        return;
    }
    const unsigned generation = generation_;
    const auto life = Life();
    // A step cut short may have deleted transition_ or this animator, so nothing more is touched
    // after false. Neither state follows its `next` during the blend.
    if (!Step(current_, delta, false)) return;
    if (!Step(transition_->target, delta, false)) return;
    if (!life->object || generation != generation_) return;
    transition_->elapsed += delta;
    if (transition_->elapsed >= transition_->duration) {
        // The target has already been stepped for this delta and keeps its time; it is not entered
        // afresh, so its event at 0 does not fire twice.
        current_ = transition_->target;
        transition_.reset();
    }
}

bool Animator::Step(Playing& p, double delta, bool follow) {
    const auto life = Life();  // an event may destroy this animator
    const unsigned generation = generation_;
    double remaining = delta;
    // Each round plays one state; a state that ends moves on to the next one.
    for (int rounds = 0; rounds < 10000; ++rounds) {
        const int stateIndex = p.state;
        const auto& s = controller_->states()[static_cast<std::size_t>(stateIndex)];
        const double from = p.seconds;
        const double to = from + remaining;
        const bool ends = !s.loop && s.next >= 0 && follow && to >= s.length;
        const bool includeFrom = p.fresh;
        p.fresh = false;
        // Events first (time set to each event's as it fires), then the state's new time.
        if (!FireRange(s, &p, from, s.loop ? to : std::min(to, static_cast<double>(s.length)), includeFrom)) return false;
        if (!life->object || generation != generation_) return false;
        if (!ends) {
            p.seconds = to;
            return true;
        }
        // The time past the end goes to the next state: length 1, from 0.8, delta 0.5 leaves 0.3.
        // If the state was already past its end, counting starts at `from`, so time spent there
        // earlier is not played again.
        remaining = to - std::max(from, static_cast<double>(s.length));
        p.state = s.next;
        p.seconds = 0;
        p.fresh = true;
        if (!(remaining > 0)) return true;
    }
    return true;
}

bool Animator::FireRange(const AnimatorController::State& s, Playing* p, double from, double to, bool includeFrom) {
    // Step clamps `to` to the length of a state that does not loop, so once such a state has run
    // past its end the range is empty and its events stay silent.
    if (s.events.empty() || to < from) return true;
    const auto life = Life();
    const unsigned generation = generation_;
    const double length = s.length;
    const long long firstPass = s.loop ? static_cast<long long>(std::floor(from / length)) : 0;
    const long long lastPass = s.loop ? static_cast<long long>(std::floor(to / length)) : 0;
    for (long long pass = firstPass; pass <= lastPass; ++pass) {
        for (const auto& e : s.events) {
            // Event times are fractions of a pass. In a looping 2-second state, an event at 0.25
            // falls at 0.5, 2.5 and 4.5; a step from 1.5 to 4.6 covers passes 0 to 2 and fires the
            // last two.
            const double t = (static_cast<double>(pass) + e.time) * length;
            const bool inside = (includeFrom ? t >= from : t > from) && t <= to;
            if (!inside) continue;
            p->seconds = t;
            try {
                AnimationEvents::Invoke(gameObject(), e.function, e.argument);
            } catch (const std::exception& error) {
                Debug::LogException(error);
            }
            // Tested before generation_, which is a member and cannot be read once the animator is
            // gone.
            if (!life->object) return false;
            if (generation != generation_ || !isActiveAndEnabled()) return false;
        }
    }
    return true;
}

}  // namespace Engine
