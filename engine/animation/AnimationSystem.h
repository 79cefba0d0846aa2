// The world's animation facility: advances every active, enabled animator once per frame
// after Update (or once per fixed step for AnimatePhysics), in the order the animators
// were enabled. An exception thrown by an event's operation is logged and the frame goes on.
#pragma once

#include <vector>

#include "engine/scene/WorldSystem.h"

namespace Engine {

class Animator;
class World;

class AnimationSystem : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Animation;

    explicit AnimationSystem(World& world);

    void FixedStep(float fixedDeltaTime) override;
    void Animate(float deltaTime, float unscaledDeltaTime) override;

    int animatorCount() const;

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    template <typename F>
    void ForEach(F&& advance);

    std::vector<Animator*> animators_;  // null where removed mid-pass
    int passes_ = 0;                    // nesting of running passes
};

}  // namespace Engine
