/*
 * Each wait polls: it tests its condition and, while that fails, suspends until the next frame.
 * The cross-fade first starts the blend, then hands the state name to the polling wait, so an
 * animator destroyed midway ends both with the same exception.
 */
#include "game/TaskExtension.h"

#include "engine/async/Awaitables.h"
#include "engine/core/Exception.h"
#include "engine/input/Input.h"
#include "engine/scene/Ref.h"

namespace Game {

Engine::Task<> TaskExtension::WaitTransitionTo(Engine::Animator& animator, std::string animationName) {
    // The wait may outlive the animator; hold it weakly.
    const Engine::Ref<Engine::Animator> watched(animator);
    while (true) {
        // Tested again after each suspension, because the animator can be destroyed between two
        // frames.
        if (!watched) throw Engine::Exception("WaitTransitionTo: the animator was destroyed");
        if (watched->GetCurrentAnimatorStateInfo(0).IsName(animationName)) co_return;
        co_await Engine::NextFrame();
    }
}

Engine::Task<> TaskExtension::CrossFadeAndWait(Engine::Animator& animator, std::string animationName,
                                               float transitionDuration) {
    animator.CrossFade(animationName, transitionDuration);
    co_await WaitTransitionTo(animator, std::move(animationName));
}

Engine::Task<> TaskExtension::WaitMouseButtonDown() {
    while (!Engine::Input::GetMouseButtonDown(0)) co_await Engine::NextFrame();
}

}  // namespace Game
