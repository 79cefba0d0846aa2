// Awaitable waits for the game's scripted moments: an animator reaching a state, a
// cross-fade into a state, a tap. None has a time limit; each checks at once, so a wait
// whose condition already holds completes inside the call.
#pragma once

#include <string>

#include "engine/animation/Animator.h"
#include "engine/async/Task.h"

namespace Game {

class TaskExtension {
public:
    TaskExtension() = delete;

    // Completes when the current state of layer 0 is named `animationName`, checked once
    // per frame. Fails if the animator is destroyed while waiting.
    static Engine::Task<> WaitTransitionTo(Engine::Animator& animator, std::string animationName);
    // Cross-fades into `animationName` over `transitionDuration` (a fraction of the
    // current state's length), then waits until it is current.
    static Engine::Task<> CrossFadeAndWait(Engine::Animator& animator, std::string animationName,
                                           float transitionDuration);
    // Completes in the first frame in which the primary pointer button goes down.
    static Engine::Task<> WaitMouseButtonDown();
};

}  // namespace Game
