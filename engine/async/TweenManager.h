// Runs the world's tweens: per frame (scaled or real time) and per fixed step.
#pragma once

#include <cstddef>

namespace Engine {

enum class UpdateType { Normal, Fixed };

class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Advances the tweens of one update type by a scaled and a real step.
    void Update(UpdateType type, float deltaTime, float unscaledDeltaTime);
    std::size_t ActiveCount() const { return 0; }
};

}  // namespace Engine
