/*
 * Checks the life of a tween from waiting through playing to completed or killed, and what its
 * callbacks and awaiters see along the way. A tween is made by Tween::To or one of the DO
 * functions, configured through chained setters, and then advanced by stepping frames, sixty to
 * the second. Much of the expected timing is counted in frames, often with a look one frame before
 * the end as well as at it. Tests that alter the time scale or need a clock starting from zero
 * make a World per case or put the scale back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/async/Tween.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TweenExtensions.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class TweenTest : public Testing::WorldFixture {
protected:
    float value = 0.0f;
    // The getter and setter hold this, so all tweens made here read and write the one value above.
    // The start is whatever the value is when the tween starts, not when it is made.
    Tweener ValueTo(float end, float duration) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

// Awaits a tween and records how it ended.
Task<void> AwaitEnd(Tweener tween, std::optional<TweenState>& ended) {
    ended = co_await tween;
}

TEST_F(TweenTest, EasesOutQuadByDefaultAndCompletesInTheFrameItsDurationRunsOut) {
    int completed = 0;
    auto t = ValueTo(10.0f, 0.5f).OnComplete([&] { ++completed; });
    EXPECT_EQ(t.State(), TweenState::Waiting);
    Frames(15);  // a quarter second: halfway
    EXPECT_EQ(t.State(), TweenState::Playing);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, so 7.5 of 10.
    EXPECT_NEAR(value, 7.5f, 1e-3f);
    // Brings the count to 29 of the 30 frames in half a second, so the tween must still be active.
    Frames(14);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(t.State(), TweenState::Completed);
    EXPECT_FALSE(t.IsActive());
    // Further frames show that the completion callback does not run again and that the manager has
    // let the tween go.
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world().Tweens().ActiveCount(), 0u);
}

Task<void> TweenBesideDelay(float& v, long long& tweenEnd, long long& delayEnd) {
    // Moves on into frame 1, so that the tween and the delay are both made in the middle of a
    // frame. That frame must not count toward either of them.
    co_await NextFrame();
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.25f).OnComplete([&] {
        tweenEnd = Time::frameCount();
    });
    co_await Delay(0.25);
    delayEnd = Time::frameCount();
}

TEST_F(TweenTest, ATweenMadeDuringAFrameEndsWithADelayOfTheSameLength) {
    float v = 0;
    long long tweenEnd = -1, delayEnd = -1;
    auto task = TweenBesideDelay(v, tweenEnd, delayEnd);
    Frames(40);
    // Frame 1, in which both were made, plus the 15 frames of a quarter second.
    EXPECT_EQ(delayEnd, 1 + 15);
    EXPECT_EQ(tweenEnd, delayEnd);
}

TEST_F(TweenTest, EachUpdateModeAdvancesOnItsOwnClock) {
    struct Case {
        UpdateType type;
        bool ignoreTimeScale;
        float timeScale;
        float progressAfterOneRealSecond;
    };
    // The tween takes 2 seconds, so one second is half of it, and at half speed a quarter. A
    // fixed-step tween on real time still reaches 0.5 at half speed: it gets half as many steps,
    // but each stands for twice the real time.
    const Case cases[] = {
        {UpdateType::Normal, false, 1.0f, 0.5f},
        {UpdateType::Fixed, false, 1.0f, 0.5f},
        {UpdateType::Normal, false, 0.5f, 0.25f},
        {UpdateType::Normal, true, 0.5f, 0.5f},
        {UpdateType::Fixed, false, 0.5f, 0.25f},
        {UpdateType::Fixed, true, 0.5f, 0.5f},
        {UpdateType::Normal, false, 0.0f, 0.0f},
        {UpdateType::Normal, true, 0.0f, 0.5f},
        {UpdateType::Fixed, false, 0.0f, 0.0f},
        {UpdateType::Fixed, true, 0.0f, 0.0f},  // no fixed steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << (c.type == UpdateType::Fixed) << " real "
                                        << c.ignoreTimeScale << " scale " << c.timeScale);
        World w;  // a fresh clock per case
        Time::SetTimeScale(c.timeScale);
        float v = 0;
        auto t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 2.0f)
                     .SetEase(Ease::Linear)
                     .SetUpdate(c.type, c.ignoreTimeScale);
        w.StepFrames(60);
        EXPECT_NEAR(v, c.progressAfterOneRealSecond, 1e-4f);
    }
}

// The level's slow-down: the time scale tweened from 1 to 0 on the physics step in real
// time. As the scale falls, fixed steps come ever further apart, each standing for more
// real time; the tween must still end once its duration of real time has passed, at the
// latest on the step after.
TEST_F(TweenTest, ARealTimeFixedStepTweenOfTheTimeScaleToZeroEndsOnTimeHoweverRareTheStepsGet) {
    struct Case {
        float duration;
        std::optional<Ease> ease;
        int framesBefore;  // 1 and 7 start in a frame without fixed steps
    };
    // No ease given means the default one.
    const Case cases[] = {
        {0.5f, std::nullopt, 0}, {1.0f, std::nullopt, 7},  {2.0f, std::nullopt, 1},
        {1.0f, Ease::Linear, 3}, {1.0f, Ease::OutExpo, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "duration " << c.duration << " frames before " << c.framesBefore);
        World w;
        w.StepFrames(c.framesBefore);
        const double start = Time::realtimeSinceStartupAsDouble();
        auto t = Tween::To([] { return Time::timeScale(); }, [](float s) { Time::SetTimeScale(s); },
                           0.0f, c.duration)
                     .SetUpdate(UpdateType::Fixed, true);
        if (c.ease) t.SetEase(*c.ease);
        float smallestBeforeEnd = 1.0f;
        // The last update writes 0, which would hide what came before it, so only scales above 0
        // are recorded.
        t.OnUpdate([&] {
            if (Time::timeScale() > 0.0f)
                smallestBeforeEnd = std::min(smallestBeforeEnd, Time::timeScale());
        });
        double endReal = -1, stepReal = -1;
        float scaleAtEnd = -1;
        // Runs after the final value has been written, so the scale read here is already 0. The
        // clock is read inside the callback because it shows the fixed step that ended the tween,
        // not the end of the frame.
        t.OnComplete([&] {
            endReal = w.Tasks().clock().fixedRealTime;
            stepReal = w.fixedUnscaledDeltaTime();
            scaleAtEnd = Time::timeScale();
        });
        // Allows ten minutes' worth of frames, as steps grow rare near scale 0; a tween that never
        // ends fails the test instead of hanging it.
        ASSERT_TRUE(w.StepUntil([&] { return !t.IsActive(); }, 60 * 600));
        EXPECT_EQ(t.State(), TweenState::Completed);
        EXPECT_EQ(scaleAtEnd, 0.0f);
        // Shows that the scale really sank close to 0 step by step and did not jump there from a
        // high value.
        EXPECT_LT(smallestBeforeEnd, 0.2f);
        // Not before the duration has passed, and at most one step's worth of real time after it.
        // The 1e-6 allows for rounding.
        EXPECT_GE(endReal - start, c.duration - 1e-6);
        EXPECT_LE(endReal - start, c.duration + stepReal + 1e-6);
        // Puts the scale back, since the tween has left it at 0.
        Time::SetTimeScale(1.0f);
    }
}

// Frame 7 has no fixed step, so the next one stands for two frames of real time, one of
// them from before the tween existed.
TEST_F(TweenTest, ARealTimeFixedStepTweenCountsFromWhenItWasMadeNotFromTheLastStep) {
    Frames(7);
    const double start = Time::realtimeSinceStartupAsDouble();
    double end = -1;
    ValueTo(1.0f, 0.5f).SetUpdate(UpdateType::Fixed, true).OnComplete([&] {
        end = world().Tasks().clock().fixedRealTime;
    });
    Frames(60);
    // Counting all of the first step would credit the tween with a frame from before it was made
    // and end it too early, which the lower bound catches. The upper bound allows one step of two
    // frames, 2 / 60 = 1 / 30.
    EXPECT_GE(end - start, 0.5 - 1e-6);
    EXPECT_LE(end - start, 0.5 + 1.0 / 30 + 1e-6);
}

TEST_F(TweenTest, KillEndsTheTweenAndResumesItsAwaiterInline) {
    struct Case {
        int framesBefore;  // 0: killed while still waiting to start
        bool complete;
        float value;
        TweenState state;
        int completes;
    };
    // Killed after 30 of 60 frames, a linear tween to 10 stands at 5. With complete set it goes to
    // its end value and runs OnComplete, even if it had not started yet.
    const Case cases[] = {
        {30, false, 5.0f, TweenState::Killed, 0},
        {30, true, 10.0f, TweenState::Completed, 1},
        {0, false, 0.0f, TweenState::Killed, 0},
        {0, true, 10.0f, TweenState::Completed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "after " << c.framesBefore << " complete " << c.complete);
        value = 0;
        int completes = 0, kills = 0;
        auto t =
            ValueTo(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] {
                ++kills;
            });
        std::optional<TweenState> ended;
        auto waiter = AwaitEnd(t, ended);
        Frames(c.framesBefore);
        ASSERT_FALSE(ended);
        t.Kill(c.complete);
        // No frame runs between the kill and this check, so the awaiter must have resumed inside
        // Kill itself.
        EXPECT_EQ(ended, c.state);
        EXPECT_TRUE(waiter.IsCompleted());
        EXPECT_NEAR(value, c.value, 1e-4f);
        EXPECT_EQ(completes, c.completes);
        // OnKill runs however the tween ends, with or without completion.
        EXPECT_EQ(kills, 1);
        Frames(40);
        EXPECT_NEAR(value, c.value, 1e-4f);  // nothing writes after the end
        // Asking for completion now must not turn a killed tween into a completed one or run
        // OnComplete late.
        t.Kill(true);                        // a second kill does nothing
        EXPECT_EQ(t.State(), c.state);
        EXPECT_EQ(completes, c.completes);
    }
}

TEST_F(TweenTest, OnTheLastUpdateTheCallbacksRunBeforeTheAwaiterResumes) {
    std::vector<std::string> order;
    // The text includes the value, so the log also shows that the final value is written before
    // the last OnUpdate runs.
    auto t = ValueTo(1.0f, 0.05f)
                 .OnUpdate([&] { order.push_back("update " + std::to_string(value)); })
                 .OnComplete([&] { order.push_back("complete"); })
                 .OnKill([&] { order.push_back("kill"); });
    auto waiter = [](Tweener tw, std::vector<std::string>& log) -> Task<void> {
        co_await tw.AwaitCompletion();
        log.push_back("awaiter");
    }(t, order);
    Frames(10);
    // Stops the test here if the log is too short, since end() - 4 below would otherwise lie
    // before its beginning.
    ASSERT_GE(order.size(), 4u);
    const std::vector<std::string> tail(order.end() - 4, order.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"update 1.000000", "complete", "kill", "awaiter"}));
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedIsKilledAndItsAwaiterResumed) {
    struct Holder : Component {
        float level = 0;
    };
    struct Case {
        const char* name;
        UpdateType type;
        float timeScale;  // at 0 no fixed step runs, yet the target's end is still noticed
        bool destroyComponentOnly;
    };
    const Case cases[] = {
        {"move, per frame", UpdateType::Normal, 1.0f, false},
        {"move, fixed step", UpdateType::Fixed, 1.0f, false},
        {"move, fixed step at time scale 0", UpdateType::Fixed, 0.0f, false},
        {"field of a destroyed component", UpdateType::Normal, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = Create("Target");
        Holder& holder = go.AddComponent<Holder>();
        Tweener t;
        if (c.destroyComponentOnly) {
            // The lambdas copy this pointer because h itself is gone at the end of the block,
            // while the tween runs on.
            Holder* h = &holder;
            // A tween made from plain functions cannot know whose field it writes, so SetTarget
            // ties it to the component. The object itself lives on in this case, so the component
            // has to be what is watched.
            t = Tween::To([h] { return h->level; }, [h](float v) { h->level = v; }, 1.0f, 1.0f)
                    .SetTarget(holder);
        } else {
            t = DOMove(go.transform(), Vector3(10, 0, 0), 1.0f);
        }
        t.SetUpdate(c.type);
        int kills = 0;
        t.OnKill([&] { ++kills; });
        std::optional<TweenState> ended;
        auto waiter = AwaitEnd(t, ended);
        // Lets the tween get under way before the scale changes, so that in the scale 0 case it is
        // stopped in the middle.
        Frames(10);
        Time::SetTimeScale(c.timeScale);
        if (c.destroyComponentOnly)
            Destroy(holder);
        else
            Destroy(go);
        Frames(2);  // destroyed at the end of the first, noticed in the second
        EXPECT_EQ(ended, TweenState::Killed);
        EXPECT_EQ(kills, 1);
        Time::SetTimeScale(1.0f);
        Frames(60);  // the sanitizer reports any write into the gone target
    }
}

TEST_F(TweenTest, FromStartsAtTheGivenValueAtOnceAndEndsAtTheCurrentOne) {
    for (float delay : {0.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        value = 4.0f;
        // From swaps the ends: the 1 given becomes the start and is written at once, and the 4
        // found in value becomes the end.
        auto t = ValueTo(1.0f, 0.5f).From().SetEase(Ease::Linear).SetDelay(delay);
        EXPECT_EQ(value, 1.0f);
        // No frames at all in the case without a delay, 30 in the other.
        Frames(FramesFor(delay));
        EXPECT_NEAR(value, 1.0f, 1e-4f);  // held through the delay
        Frames(15);
        // Halfway from 1 to 4.
        EXPECT_NEAR(value, 2.5f, 1e-4f);
        Frames(15);
        EXPECT_EQ(value, 4.0f);
        EXPECT_EQ(t.State(), TweenState::Completed);
    }
}

TEST_F(TweenTest, ADelayedTweenWaitsUntouchedThenStartsFromTheValueItFinds) {
    value = 0.0f;
    auto t = ValueTo(10.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    // One frame short of the half-second delay. Meanwhile the tween counts as active but not as
    // playing.
    Frames(29);
    EXPECT_EQ(t.State(), TweenState::Waiting);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(value, 0.0f);
    value = 6.0f;  // someone else moved it meanwhile
    // The 30th frame ends the delay, and the start value is read only now: 6, not the 0 from when
    // the tween was made.
    Frames(1);
    EXPECT_TRUE(t.IsPlaying());
    Frames(15);
    // Halfway from 6 to 10; had it started from 0 this would be 5.
    EXPECT_NEAR(value, 8.0f, 1e-4f);
    Frames(14);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(t.State(), TweenState::Completed);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        int loops;
        LoopType type;
        int frames;  // one loop is 30 frames
        float value;
        bool active;
    };
    // Frame 40 is 10 frames into the second loop: a third of the way up again on restart, and a
    // third of the way back down with yoyo. A yoyo ends at the start after an even number of loops
    // and at the end value after an odd one. With -1 it never ends: 6010 frames are 200 loops and
    // 10 frames.
    const Case cases[] = {
        {3, LoopType::Restart, 40, 1.0f / 3.0f, true},
        {3, LoopType::Restart, 90, 1.0f, false},
        {2, LoopType::Yoyo, 40, 2.0f / 3.0f, true},
        {2, LoopType::Yoyo, 60, 0.0f, false},
        {3, LoopType::Yoyo, 90, 1.0f, false},
        {-1, LoopType::Restart, 6010, 1.0f / 3.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, " << c.frames << " frames");
        World w;
        float v = 0;
        auto t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                     .SetEase(Ease::Linear)
                     .SetLoops(c.loops, c.type);
        w.StepFrames(c.frames);
        EXPECT_NEAR(v, c.value, 1e-3f);
        EXPECT_EQ(t.IsActive(), c.active);
    }
}

TEST_F(TweenTest, ASetterThatThrowsKillsOnlyItsTweenAndIsLogged) {
    int calls = 0;
    auto broken = Tween::To([] { return 0.0f; },
                            [&](float) {
                                // Throws on the third write, once the tween is already running.
                                if (++calls == 3) throw std::runtime_error("setter broke");
                            },
                            1.0f, 1.0f);
    std::optional<TweenState> ended;
    auto waiter = AwaitEnd(broken, ended);
    value = 0;
    // Made after the broken tween and updated beside it, to show that the exception does not stop
    // the others.
    auto healthy = ValueTo(1.0f, 0.5f);
    Frames(40);
    EXPECT_TRUE(log().Contains(LogType::Exception, "setter broke"));
    EXPECT_EQ(ended, TweenState::Killed);
    // No write follows the one that threw.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(healthy.State(), TweenState::Completed);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, HandlesRefuseMisuseAndStaySafeAfterTheEnd) {
    // A handle with no tween behind it reports itself as killed. Reading its state, killing and
    // awaiting it are allowed, but configuring it throws.
    Tweener none;
    EXPECT_EQ(none.State(), TweenState::Killed);
    EXPECT_FALSE(none.IsActive());
    none.Kill();  // nothing to kill
    EXPECT_THROW(none.SetEase(Ease::Linear), std::logic_error);
    std::optional<TweenState> ended;
    auto waiter = AwaitEnd(none, ended);
    EXPECT_EQ(ended, TweenState::Killed);  // nothing to wait for

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(ValueTo(1.0f, -1.0f), std::invalid_argument);
    // NaN needs a case of its own, since a test for less than 0 is false for it.
    EXPECT_THROW(ValueTo(1.0f, nan), std::invalid_argument);
    EXPECT_THROW(Tween::To(
                     nullptr, [](float) {}, 1.0f, 1.0f),
                 std::invalid_argument);
    EXPECT_THROW(ValueTo(1.0f, 1.0f).SetDelay(-0.1f), std::invalid_argument);
    // Zero loops are refused, while -1 is valid and means without end.
    EXPECT_THROW(ValueTo(1.0f, 1.0f).SetLoops(0), std::invalid_argument);
    // Speed-based, the duration argument is the speed, and at speed 0 the end would never be
    // reached.
    EXPECT_THROW(ValueTo(1.0f, 0.0f).SetSpeedBased(), std::invalid_argument);
    // Looking ahead needs a path, which a plain value tween does not have.
    EXPECT_THROW(ValueTo(1.0f, 1.0f).SetLookAt(0.05f), std::logic_error);

    auto running = ValueTo(1.0f, 1.0f);
    Frames(2);
    // Delay and From shape how a tween starts, so they are refused once it is running.
    EXPECT_THROW(running.SetDelay(1.0f), std::logic_error);
    EXPECT_THROW(running.From(), std::logic_error);
    running.Kill();
    // Unlike on a running tween, the same call on an ended one does not throw.
    running.SetDelay(1.0f).SetEase(Ease::InBack).OnComplete([] { FAIL(); });  // ignored once ended
    Frames(70);
    EXPECT_EQ(running.State(), TweenState::Killed);
}

TEST_F(TweenTest, AZeroDurationTweenCompletesOnItsFirstUpdate) {
    value = 3.0f;
    auto t = ValueTo(7.0f, 0.0f);
    // Even without a duration nothing is written until a frame runs.
    EXPECT_EQ(value, 3.0f);
    Frames(1);
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(t.State(), TweenState::Completed);
}

TEST_F(TweenTest, ATweenMadeInTheMemoryOfOneThatEndedStartsClean) {
    int firstCompleted = 0;
    {
        auto first =
            ValueTo(5, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
                ++firstCompleted;
            });
        Frames(20);
        EXPECT_EQ(first.State(), TweenState::Completed);
    }  // gone from the manager and the handle: its memory is free for the next
    value = 0;
    auto second = ValueTo(1, 0.5f);
    EXPECT_EQ(second.State(), TweenState::Waiting);
    EXPECT_FLOAT_EQ(second.Duration(), 0.5f);
    Frames(15);  // 0.25 s of 0.5: OutQuad (the default) at half-time is 0.75, one loop
    // Leftovers from the first tween would show here: its linear ease would give 0.5.
    EXPECT_NEAR(value, 0.75f, 0.02f);
    // 45 frames in all, enough for one loop of 30 but not for two, so an inherited loop count
    // would leave it still active.
    Frames(30);
    EXPECT_EQ(second.State(), TweenState::Completed);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(firstCompleted, 1);  // the first one's callback did not come along
}

}  // namespace
