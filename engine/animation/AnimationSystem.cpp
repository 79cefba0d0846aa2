/*
 * Walks the list of animators and advances each by the clock its update mode names. Advancing one
 * fires events that may enable, disable or destroy others, so Add and Remove must work while a
 * walk is running; FixedStep and Animate share ForEach, which allows for that.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace Engine {

AnimationSystem::AnimationSystem(World& world) { (void)world; }

void AnimationSystem::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (passes_ > 0)
        *it = nullptr;  // the running pass skips it; compacted when the pass ends
    else
        animators_.erase(it);
}

// Uses indexes, not iterators, as Add may reallocate the list mid-pass. Only the outermost pass
// erases the null slots, so no index shifts under a pass that is still running.
template <typename F>
void AnimationSystem::ForEach(F&& advance) {
    ++passes_;
    // Animators enabled during the pass wait for the next one.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]) advance(*a);
    if (--passes_ == 0) std::erase(animators_, nullptr);
}

void AnimationSystem::FixedStep(float fixedDeltaTime) {
    ForEach([&](Animator& a) {
        if (a.updateMode() == AnimatorUpdateMode::AnimatePhysics) a.Advance(fixedDeltaTime);
    });
}

void AnimationSystem::Animate(float deltaTime, float unscaledDeltaTime) {
    ForEach([&](Animator& a) {
        switch (a.updateMode()) {
            case AnimatorUpdateMode::Normal: a.Advance(deltaTime); break;
            case AnimatorUpdateMode::UnscaledTime: a.Advance(unscaledDeltaTime); break;
            case AnimatorUpdateMode::AnimatePhysics: break;
        }
    });
}

int AnimationSystem::animatorCount() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a != nullptr; }));
}

}  // namespace Engine
