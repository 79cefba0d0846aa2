/*
 * Tests how an animator moves through the states of a small controller and fires their events on a
 * puppet component of the same object. Tests either run whole frames, which use the world's
 * clocks, or call Advance with an exact number of seconds. The puppet logs each event with the
 * normalised time seen during the call, and may run a callback on Switch to change or destroy the
 * animator in the middle of a step. Event times are fractions of a state's length, not seconds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Exception.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "AnimationTestSupport.h"
#include "support/WorldFixture.h"

using Engine::Animator;
using Engine::AnimatorController;
using Engine::AnimatorUpdateMode;
using Testing::Puppet;

namespace {

// Idle loops (1 s) with events at its start and middle; Slash (0.5 s) runs once into
// Run (loop, 2 s, an event at its start); Finish (0.5 s) holds its end, with an event there.
constexpr const char* kCharacter = R"({
  "defaultState": "Idle",
  "states": [
    { "name": "Idle", "length": 1, "loop": true,
      "events": [ { "time": 0.5, "function": "Shot" }, { "time": 0, "function": "Start" } ] },
    { "name": "Slash", "length": 0.5, "next": "Run" },
    { "name": "Run", "length": 2, "loop": true, "events": [ { "time": 0, "function": "Start" } ] },
    { "name": "Finish", "length": 0.5, "events": [ { "time": 1, "function": "Shot" } ] },
    { "name": "Trap", "length": 1, "loop": true,
      "events": [ { "time": 0.2, "function": "Switch" }, { "time": 0.4, "function": "Shot" } ] }
  ] })";

// The raw pointers refer to components owned by the game object, so they dangle once a test
// destroys it.
class AnimatorTest : public Testing::WorldFixture {
protected:
    AnimatorTest() {
        Puppet::RegisterEvents();
        auto& go = Create("enemy");
        puppet = &go.AddComponent<Puppet>();
        animator = &go.AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(AnimatorController::FromJson(kCharacter, "Characters/Test"));
    }
    // Normalised time counts whole passes and does not wrap: 2.25 s into the one-second Idle reads
    // 2.25.
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }
    std::string Current() const { return animator->GetCurrentAnimatorStateInfo(0).name; }

    Puppet* puppet = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, AnEventFiresOncePerPassOfItsTimeAndAgainAfterPlayFromZero) {
    Frames(FramesFor(2.25));
    EXPECT_EQ(puppet->CountOf("Start"), 3);  // 0, 1, 2 s
    EXPECT_EQ(puppet->CountOf("Shot"), 2);   // 0.5, 1.5 s

    animator->Play("Idle");  // already playing: carries on, no new pass
    Frames(FramesFor(0.1));
    EXPECT_EQ(puppet->CountOf("Start"), 3);
    EXPECT_NEAR(Normalized(), 2.35f, 0.02f);

    // Giving a start time forces a restart even though Idle is already playing, so the event at 0
    // is due again.
    animator->Play("Idle", 0, 0);
    EXPECT_EQ(Normalized(), 0.0f);
    Frames(1);
    EXPECT_EQ(puppet->CountOf("Start"), 4);
    Frames(FramesFor(0.5));
    EXPECT_EQ(puppet->CountOf("Shot"), 3);
}

// Idle lists its event at 0.5 before the one at 0, so this also shows that firing follows time and
// not the order in the list.
TEST_F(AnimatorTest, EventsDoNotDependOnHowTimeIsCutIntoSteps) {
    // Each slicing of 2.6 s gives every pass of every event, in time order, each seen
    // by its operation at its own normalised time.
    const std::vector<std::pair<std::string, float>> expected = {
        {"Start", 0}, {"Shot", 0.5f}, {"Start", 1}, {"Shot", 1.5f}, {"Start", 2}, {"Shot", 2.5f}};
    // The slices range from one frame to the whole span. A single step of 2.6 s must fire six
    // events over three passes.
    for (const double slice : {1.0 / 60, 0.1, 0.25, 0.7, 2.6}) {
        SCOPED_TRACE(slice);
        puppet->calls.clear();
        animator->Play("Idle", 0, 0);
        // The last step is cut to what remains, so 0.7 runs as 0.7, 0.7, 0.7 and 0.5. The 1e-9
        // margin avoids an extra, tiny step caused by rounding.
        for (double done = 0; done < 2.6 - 1e-9; done += slice) animator->Advance(static_cast<float>(std::min(slice, 2.6 - done)));
        ASSERT_EQ(puppet->calls.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(puppet->calls[i].op, expected[i].first) << i;
            EXPECT_NEAR(puppet->calls[i].normalizedTime, expected[i].second, 1e-5f) << i;
        }
    }
}

TEST_F(AnimatorTest, ADisabledAnimatorFiresNothingAndDoesNotAdvance) {
    struct Case {
        const char* how;
        void (*off)(Animator&);
        void (*on)(Animator&);
    };
    const Case cases[] = {
        {"component disabled", [](Animator& a) { a.SetEnabled(false); }, [](Animator& a) { a.SetEnabled(true); }},
        {"object deactivated", [](Animator& a) { a.gameObject().SetActive(false); },
         [](Animator& a) { a.gameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        animator->Play("Idle", 0, 0);
        puppet->calls.clear();
        c.off(*animator);
        Frames(FramesFor(1.5));
        animator->Advance(1.0f);  // a direct call is refused too
        EXPECT_TRUE(puppet->calls.empty());
        EXPECT_EQ(Normalized(), 0.0f);
        c.on(*animator);
        // Only time after switching back on counts: 0.6 s crosses the Shot at 0.5 once. Had the
        // 1.5 s been made up, the time would read about 2.1.
        Frames(FramesFor(0.6));
        EXPECT_EQ(puppet->CountOf("Shot"), 1);
        EXPECT_NEAR(Normalized(), 0.6f, 0.02f);
    }
}

TEST_F(AnimatorTest, UpdateModesFollowTheirClock) {
    struct Case {
        AnimatorUpdateMode mode;
        float timeScale;
        float expected;  // normalised time of Idle after one real second
    };
    // Normal and AnimatePhysics follow the time scale, so one real second at 0.5 moves Idle by
    // half a pass; UnscaledTime moves a full pass even at scale 0.
    const Case cases[] = {
        {AnimatorUpdateMode::Normal, 1, 1},          {AnimatorUpdateMode::Normal, 0, 0},
        {AnimatorUpdateMode::Normal, 0.5f, 0.5f},    {AnimatorUpdateMode::UnscaledTime, 0, 1},
        {AnimatorUpdateMode::UnscaledTime, 0.5f, 1}, {AnimatorUpdateMode::AnimatePhysics, 1, 1},
        {AnimatorUpdateMode::AnimatePhysics, 0, 0},  {AnimatorUpdateMode::AnimatePhysics, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at scale " << c.timeScale);
        Engine::Time::SetTimeScale(c.timeScale);
        animator->SetUpdateMode(c.mode);
        animator->Play("Idle", 0, 0);
        Frames(FramesFor(1.0));
        EXPECT_NEAR(Normalized(), c.expected, 0.03f);
    }
}

TEST_F(AnimatorTest, ANonLoopingStateMovesOnToItsNextStateCarryingTheRestOfTheStep) {
    animator->Play("Slash");
    puppet->calls.clear();
    // Slash lasts 0.5 s, so 0.3 s is 0.6 of it.
    animator->Advance(0.3f);
    EXPECT_EQ(Current(), "Slash");
    EXPECT_NEAR(Normalized(), 0.6f, 1e-5f);
    animator->Advance(0.4f);  // 0.2 s past Slash's end
    EXPECT_EQ(Current(), "Run");
    EXPECT_NEAR(Normalized(), 0.1f, 1e-5f);  // 0.2 s of 2 s
    EXPECT_EQ(puppet->CountOf("Start"), 1);  // Run's entry event

    // Without a next state, the end holds and its event fires only once.
    animator->Play("Finish");
    animator->Advance(2.0f);
    EXPECT_EQ(Current(), "Finish");
    // The pose holds but the normalised time runs on past 1: 2.0 s over a length of 0.5 s is 4.
    EXPECT_NEAR(Normalized(), 4.0f, 1e-5f);
    EXPECT_EQ(puppet->CountOf("Shot"), 1);
}

TEST_F(AnimatorTest, AnEventThatChangesTheStateOrDisablesTheAnimatorEndsTheStep) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> react;
        std::string stateAfter;
    };
    const Case cases[] = {
        {"plays another state", [](Animator& a) { a.Play("Run"); }, "Run"},
        {"disables the animator", [](Animator& a) { a.SetEnabled(false); }, "Trap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may leave the animator disabled, and a disabled one would not advance in the next
        // case.
        animator->SetEnabled(true);
        animator->Play("Trap", 0, 0);
        puppet->calls.clear();
        // The callback runs inside Advance, while the step is still under way. Shot lies within
        // the same 0.5 s step but must not fire, because the state it belongs to was left or the
        // animator was switched off.
        puppet->onSwitch = [&] { c.react(*animator); };
        animator->Advance(0.5f);  // crosses Switch at 0.2 and Shot at 0.4
        EXPECT_EQ(puppet->CountOf("Switch"), 1);
        EXPECT_EQ(puppet->CountOf("Shot"), 0);
        EXPECT_EQ(Current(), c.stateAfter);
    }
}

TEST_F(AnimatorTest, AnEventMayDestroyItsOwnObject) {
    // The object goes away 0.2 s into Trap, from within its own event. After that only the Ref may
    // be asked about the animator, and the system must no longer count it.
    puppet->onSwitch = [&] { Engine::DestroyImmediate(puppet->gameObject()); };
    Engine::Ref<Animator> ref(animator);
    animator->Play("Trap", 0, 0);
    Frames(FramesFor(1.0));  // the step that destroys it must not touch it afterwards
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().System<Engine::AnimationSystem>().animatorCount(), 0);
}

TEST_F(AnimatorTest, ACrossFadeKeepsTheSourceCurrentUntilTheTransitionEnds) {
    // The fade length is a fraction of the source state's length, not seconds. After 0.2 s the
    // fade is still running; at 0.3 s it has passed 0.25 s and Run takes over.
    animator->CrossFade("Run", 0.25f);  // a quarter of Idle's 1 s
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    animator->Advance(0.2f);
    EXPECT_EQ(Current(), "Idle");
    animator->Advance(0.1f);
    EXPECT_EQ(Current(), "Run");
    EXPECT_FALSE(animator->IsInTransition(0));
    // Run advances from the start of the fade, not from its end, so it stands at 0.3 / 2 = 0.15.
    EXPECT_NEAR(Normalized(), 0.15f, 1e-5f);  // it ran 0.3 s of its 2 s during the fade

    animator->CrossFade("Run", 0.25f);  // already current: nothing to do
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, SpeedScalesTimeAndBadValuesAreRefused) {
    animator->SetSpeed(2);
    // At speed 2, 0.25 s of time moves Idle by 0.5 s, which is half a pass.
    animator->Advance(0.25f);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-5f);
    EXPECT_THROW(animator->SetSpeed(-1), Engine::Exception);
    EXPECT_THROW(animator->SetSpeed(std::nanf("")), Engine::Exception);
    // A refused value throws and leaves the earlier speed in place. Zero is allowed and freezes
    // the state where it is.
    EXPECT_EQ(animator->speed(), 2.0f);
    animator->SetSpeed(0);
    animator->Advance(1.0f);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownStatesAreLoggedAndOtherLayersRefused) {
    // An unknown name only logs a warning and keeps the current state, while any layer used here
    // other than 0 throws.
    animator->Play("Nope");
    animator->CrossFade("Nope", 0.1f);
    EXPECT_EQ(Current(), "Idle");
    EXPECT_TRUE(log().Contains(Engine::LogType::Warning, "no state named 'Nope'"));
    EXPECT_THROW(animator->Play("Run", 1, 0), Engine::Exception);
    EXPECT_THROW(animator->GetCurrentAnimatorStateInfo(2), Engine::Exception);
    // A state can also be chosen by the hash of its name, and the start time of 0.5 puts Run
    // halfway through.
    animator->Play(Animator::StringToHash("Run"), 0, 0.5f);
    EXPECT_EQ(Current(), "Run");
    EXPECT_NEAR(Normalized(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, WithoutAControllerNothingPlays) {
    animator->SetRuntimeAnimatorController(nullptr);
    animator->Play("Idle");
    Frames(5);
    // Asking for the state must still work without a controller; it just does not report Idle.
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(puppet->calls.empty());
}
