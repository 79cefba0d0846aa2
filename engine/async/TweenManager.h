// Runs the world's tweens (see Tween.h): the frame loop calls Update once per frame for
// per-frame tweens and once per fixed step for fixed-step tweens. Seconds.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

enum class UpdateType { Normal, Fixed };

namespace detail {
class TweenCore;
}

class TweenManager {
public:
    // The newest manager is the current one (the current world's) until it goes.
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances the tweens of one update type by a scaled and a real step, in the order
    // they were made. Tweens made during the call wait for the next one. Every call also
    // kills the tweens (of either type) whose target has been destroyed.
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);

    // The current world's manager, where new tweens go; throws when no world is running.
    static TweenManager& Current();

    void Add(std::shared_ptr<detail::TweenCore> tween);
    // Tweens not yet ended.
    std::size_t ActiveCount() const;

private:
    void RemoveEnded();

    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    bool updating_ = false;
    TweenManager* previous_ = nullptr;
};

}  // namespace Engine
