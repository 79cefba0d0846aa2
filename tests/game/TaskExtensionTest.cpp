/*
 * Pins down the frame in which a TaskExtension wait finishes or fails. The fixture steps the world
 * with Frames, and the tests poll the returned task between steps. A wait whose condition already
 * holds is complete when the call returns; otherwise it stays pending until a later frame runs, so
 * the order of action, Frames call and check is what these tests are about.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/async/Task.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "game/TaskExtension.h"
#include "support/WorldFixture.h"

using namespace Engine;
using Game::TaskExtension;

namespace {

class TaskExtensionTest : public Testing::WorldFixture {
protected:
    // Builds a fresh hero for one test. The tests count on the animator starting in Idle, so
    // waiting for Run stays pending until something switches state.
    Animator& Character() {
        auto controller = AnimatorController::FromJson(R"({
            "states": [{"name": "Idle", "length": 1, "loop": true},
                       {"name": "Run", "length": 0.5, "loop": true}]})",
                                                       "test controller");
        auto& animator = Create("Hero").AddComponent<Animator>();
        animator.SetRuntimeAnimatorController(controller);
        return animator;
    }
};

TEST_F(TaskExtensionTest, WaitingForTheCurrentStateCompletesInTheSameFrame) {
    Animator& animator = Character();
    Task<> wait = TaskExtension::WaitTransitionTo(animator, "Idle");
    EXPECT_TRUE(wait.IsCompleted());
}

TEST_F(TaskExtensionTest, WaitingForAnotherStateCompletesInTheFrameAfterItBecomesCurrent) {
    Animator& animator = Character();
    Task<> wait = TaskExtension::WaitTransitionTo(animator, "Run");
    Frames(5);
    EXPECT_FALSE(wait.IsCompleted());
    animator.Play("Run");
    // Play alone does not finish the wait; the task notices the new state when the next frame
    // runs.
    EXPECT_FALSE(wait.IsCompleted());
    Frames(1);
    EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
}

TEST_F(TaskExtensionTest, ACrossFadeWaitEndsWhenTheTransitionHasRun) {
    Animator& animator = Character();
    Task<> wait = TaskExtension::CrossFadeAndWait(animator, "Run", 0.25f);  // a quarter of Idle's second
    EXPECT_TRUE(animator.IsInTransition(0));
    int frames = 0;
    // The cap of 100 keeps a transition that never ends from hanging the run; the frame count
    // check below fails instead.
    while (animator.IsInTransition(0) && frames < 100) {
        EXPECT_FALSE(wait.IsCompleted());
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, FramesFor(0.25));
    // The wait gets one more frame to notice that the transition is over.
    Frames(1);
    EXPECT_EQ(wait.Status(), TaskStatus::Succeeded);
}

TEST_F(TaskExtensionTest, AWaitOnADestroyedAnimatorFails) {
    Animator& animator = Character();
    Task<> wait = TaskExtension::WaitTransitionTo(animator, "Run");
    // The animator reference dangles from here on, so only the task may be examined.
    DestroyImmediate(animator.gameObject());
    Frames(1);
    EXPECT_EQ(wait.Status(), TaskStatus::Faulted);
}

TEST_F(TaskExtensionTest, ATapWaitNeedsTheButtonToGoDownNotMerelyBeHeld) {
    Task<> first = TaskExtension::WaitMouseButtonDown();
    Frames(3);
    EXPECT_FALSE(first.IsCompleted());
    Input::InjectPress({100, 200});
    Frames(1);
    EXPECT_TRUE(first.IsCompleted());

    // In the press's own frame a new wait sees the press at once; held on, it is no tap.
    EXPECT_TRUE(TaskExtension::WaitMouseButtonDown().IsCompleted());
    Frames(1);
    Task<> second = TaskExtension::WaitMouseButtonDown();
    Frames(3);
    EXPECT_FALSE(second.IsCompleted());
    // The release is needed so that the next press counts as going down again.
    Input::InjectRelease({100, 200});
    Frames(1);
    Input::InjectPress({120, 220});
    Frames(1);
    EXPECT_TRUE(second.IsCompleted());
}

}  // namespace
