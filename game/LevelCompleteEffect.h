// The win overlay: opens with a burst and a pop-in of its panel, plays its confetti
// effects one after the other, then closes. With n confetti effects it takes one frame
// plus 1.25 + 0.5 × n seconds of scaled game time.
#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Game::UI {

class LevelCompleteEffect : public Engine::Component {
public:
    // Root of the overlay: its object is shown and hidden, its transform scaled.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::ParticleSystem> levelCompleteParticle;
    std::vector<Engine::Ref<Engine::ParticleSystem>> confettis;

    // Plays the overlay once; completes when it is hidden again. A missing part ends the
    // task with an error and leaves the overlay as it was at that point.
    Engine::Task<> ShowAsync();
};

}  // namespace Game::UI
