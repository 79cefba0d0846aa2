// The fail overlay: the backdrop fades in while the caption pops in, it stays a moment,
// then closes: 2 seconds of scaled game time in all.
#pragma once

#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Game::UI {

class LevelFailEffect : public Engine::Component {
public:
    // Root of the overlay: only its object is shown and hidden.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Image> background;  // faded in to its own alpha
    Engine::Ref<Engine::Image> failText;    // scaled in to its own scale

    // Plays the overlay once; completes when it is hidden again. A missing part ends the
    // task with an error and leaves the overlay as it was at that point.
    Engine::Task<> ShowAsync();
};

}  // namespace Game::UI
