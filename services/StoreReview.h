// The store's in-app review request, as stepped routines over the installed review
// client (clients/StoreReviewClient.h): request a review flow, then launch it. Failures
// are logged with the error code's name and the routine ends normally, so a caller
// cannot tell success from failure. No state of its own.
#pragma once

#include <functional>

#include "engine/async/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/RoutineRunner.h"

namespace Vortil {

class StoreReview {
public:
    StoreReview() = delete;

    // Starts the review on `runner`, then calls onComplete (if given).
    static Engine::RoutineHandle RequestReview(Engine::Component& runner,
                                               std::function<void()> onComplete);
    // The routine to wait on.
    static Engine::Routine CoRequestReview();

private:
    static Engine::Routine CoRequestReview(std::function<void()> onComplete);
    static Engine::Routine CoRequestReviewImpl();
};

}  // namespace Vortil
