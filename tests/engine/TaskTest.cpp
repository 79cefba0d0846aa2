/*
 * Drives coroutine tasks with a world whose frames the tests step by hand. A test calls a small
 * coroutine, which runs at once up to its first wait and records what it sees through references
 * to the test's locals; the test then steps frames and compares the record. Those locals are
 * declared before the task, so they outlive the coroutine that writes to them. A task goes on
 * while its handle is held or after Forget, and destroying the handle cancels it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/RecyclingPool.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class TaskTest : public Testing::WorldFixture {};

Task<int> Immediate(std::vector<std::string>& log) {
    log.push_back("body");
    co_return 7;
}

TEST_F(TaskTest, StartsEagerlyInsideTheCall) {
    std::vector<std::string> log;
    auto t = Immediate(log);
    log.push_back("after call");
    EXPECT_EQ(log, (std::vector<std::string>{"body", "after call"}));
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 7);
}

Task<int> AfterFrames(int frames) {
    // One suspension per frame; with 0 frames the loop is skipped and the task completes inside
    // the call.
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    co_return frames;
}

Task<void> Outer(std::vector<long long>& resumedAt) {
    const int n = co_await AfterFrames(2);
    resumedAt.push_back(Time::frameCount());
    resumedAt.push_back(n);
}

TEST_F(TaskTest, AwaiterResumesInlineInTheFrameTheInnerTaskCompletes) {
    std::vector<long long> resumedAt;
    auto t = Outer(resumedAt);
    Frames(1);
    EXPECT_TRUE(resumedAt.empty());
    Frames(1);
    // The first 2 is the frame count at resumption, the second is the inner task's result. An
    // awaiter queued for a later poll would leave the list empty here.
    EXPECT_EQ(resumedAt, (std::vector<long long>{2, 2}));
    EXPECT_TRUE(t.IsCompleted());
}

Task<void> FailsLater() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(TaskTest, ForgottenTaskThatFailsReachesTheUnobservedErrorHandler) {
    std::vector<std::string> errors;
    // The handler gets an exception_ptr, which has to be rethrown before its message can be read.
    world().Tasks().SetUnobservedErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            errors.push_back(ex.what());
        }
    });
    FailsLater().Forget();
    EXPECT_TRUE(errors.empty());
    Frames(1);
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    // A forgotten task that failed is also dropped from the scheduler's list of detached tasks.
    EXPECT_EQ(world().Tasks().DetachedCount(), 0u);
}

TEST_F(TaskTest, ForgottenFailingTaskIsLoggedByDefault) {
    FailsLater().Forget();
    Frames(1);
    EXPECT_TRUE(log().Contains(LogType::Exception, "boom"));
}

Task<void> AwaitFailing(std::string& caught) {
    try {
        co_await FailsLater();
    } catch (const std::exception& e) {
        // Handling the error here lets the coroutine run to its end, so the outer task counts as
        // Succeeded although the inner one failed.
        caught = e.what();
    }
}

TEST_F(TaskTest, AnAwaitedErrorIsRethrownInTheAwaiter) {
    std::string caught;
    auto t = AwaitFailing(caught);
    Frames(1);
    EXPECT_EQ(caught, "boom");
    EXPECT_EQ(t.Status(), TaskStatus::Succeeded);
}

Task<void> WaitScaled(double seconds, double& finishedAt) {
    co_await Delay(seconds);
    // Both wait helpers record unscaled time, so their finishing times can be compared on one
    // clock.
    finishedAt = Time::unscaledTime();
}

Task<void> WaitReal(double seconds, double& finishedAt) {
    co_await Delay(seconds, DelayType::Realtime);
    finishedAt = Time::unscaledTime();
}

TEST_F(TaskTest, ScaledDelaysStretchWithTheTimeScaleAndRealDelaysDoNot) {
    Time::SetTimeScale(0.5f);
    double scaledAt = -1, realAt = -1;
    auto a = WaitScaled(1.0, scaledAt);
    auto b = WaitReal(1.0, realAt);
    // 300 frames are five real seconds. At scale 0.5 a scaled second takes two real ones, so both
    // delays have ended by then, each within one frame of its due time.
    Frames(300);
    EXPECT_NEAR(realAt, 1.0, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(scaledAt, 2.0, 1.0 / 60 + 1e-6);
}

Task<void> WaitRealOnFixedSteps(double seconds, double& resumedAt) {
    co_await Delay(seconds, DelayType::Realtime, PlayerLoopTiming::FixedUpdate);
    resumedAt = TaskScheduler::Current().clock().fixedRealTime;
}

// Counted per fixed step, a real-time delay ends in the first fixed step that stands for
// its length of real time since the await, however far apart slow motion puts the steps.
TEST_F(TaskTest, ARealTimeDelayOnTheFixedStepCountsFromItsAwait) {
    struct Case {
        float timeScale;
        int framesBefore;  // the await comes this many frames in
        double seconds;
    };
    // At scale 0.1 a fixed step of 0.02 s comes every 0.2 real seconds, or 12 frames. Awaits 6 and
    // 13 frames in therefore start in the middle of a gap and just after a step.
    const Case cases[] = {{1.0f, 0, 1.0}, {0.5f, 7, 1.0}, {0.1f, 6, 0.15}, {0.1f, 13, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.timeScale << ", " << c.framesBefore << " frames in");
        World w;  // a fresh clock per case
        Time::SetTimeScale(c.timeScale);
        w.StepFrames(c.framesBefore);
        const double start = Time::realtimeSinceStartupAsDouble();
        double resumedAt = -1;
        auto t = WaitRealOnFixedSteps(c.seconds, resumedAt);
        ASSERT_TRUE(w.StepUntil([&] { return t.IsCompleted(); }, 600));
        EXPECT_GE(resumedAt - start, c.seconds - 1e-9);
        // No later than the real gap between two fixed steps at this scale, plus a frame.
        const double stepGap = w.timeSettings().fixedDeltaTime / c.timeScale + 1.0 / 60;
        EXPECT_LE(resumedAt - start, c.seconds + stepGap + 1e-9);
    }
}

TEST_F(TaskTest, AtTimeScaleZeroScaledDelaysAndFixedStepsStand) {
    Time::SetTimeScale(0.f);
    double at = -1;
    auto t = WaitScaled(0.1, at);
    const long long stepsBefore = world().timeState().fixedSteps;
    Frames(120);
    // Two real seconds have passed, twenty times the delay, and the starting value of -1 is still
    // there.
    EXPECT_EQ(at, -1);
    EXPECT_EQ(world().timeState().fixedSteps, stepsBefore);
    Time::SetTimeScale(1.f);
    Frames(10);
    EXPECT_GT(at, 0);
}

Task<void> CountFixed(int& steps) {
    // The loop has no exit, so the task ends only when it is destroyed or cancelled.
    for (;;) {
        co_await NextFixedStep();
        ++steps;
    }
}

TEST_F(TaskTest, NextFixedStepResumesOncePerFixedStep) {
    int steps = 0;
    auto t = CountFixed(steps);
    Frames(60);  // one second: fifty fixed steps
    EXPECT_EQ(steps, 50);
}

Task<void> WaitFlag(const bool& flag, int& done) {
    co_await WaitUntil([&] { return flag; });
    ++done;
    co_await EndOfFrame();
    ++done;
}

TEST_F(TaskTest, WaitUntilAndEndOfFrame) {
    bool flag = false;
    int done = 0;
    auto t = WaitFlag(flag, done);
    Frames(3);
    EXPECT_EQ(done, 0);
    flag = true;
    Frames(1);
    // Both waits end in the same frame: the condition is polled first, and the end-of-frame wait
    // it leads to is met later in that frame.
    EXPECT_EQ(done, 2);
}

Task<void> LoopOnEndOfFrame(int& passes) {
    // The bound makes a scheduler that resumes new waits in the same pass show up as 1000 passes
    // instead of a hang.
    for (int i = 0; i < 1000; ++i) {
        co_await EndOfFrame();
        ++passes;
    }
}

TEST_F(TaskTest, AWaitRegisteredWhileTheSchedulerPollsIsFirstCheckedAtTheNextPoll) {
    // Each resume registers the next wait during the poll; it must not resume in that pass.
    int passes = 0;
    auto t = LoopOnEndOfFrame(passes);
    Frames(1);
    EXPECT_EQ(passes, 1);
    Frames(3);
    EXPECT_EQ(passes, 4);
}

Task<void> WaitThrowing(int& checks) {
    co_await WaitUntil([&]() -> bool {
        if (++checks == 3) throw std::runtime_error("condition failed");
        return false;
    });
}

TEST_F(TaskTest, AWaitUntilConditionThatThrowsFaultsItsTaskNotTheFrame) {
    int checks = 0;
    auto t = WaitThrowing(checks);
    EXPECT_NO_THROW(Frames(4));
    // Four frames leave room for another check after the one that throws, so a count of 3 shows
    // that the wait was dropped.
    EXPECT_EQ(checks, 3);
    EXPECT_EQ(t.Status(), TaskStatus::Faulted);
    EXPECT_THROW(t.Result(), std::runtime_error);
}

TEST_F(TaskTest, DestroyingARunningTaskCancelsItAndLeavesNoWaiter) {
    int steps = 0;
    {
        auto t = CountFixed(steps);
        // The eager start has already reached the first wait inside the call, so one waiter is
        // registered before any frame runs.
        EXPECT_EQ(world().Tasks().WaitingCount(), 1u);
    }
    EXPECT_EQ(world().Tasks().WaitingCount(), 0u);
    Frames(5);
    EXPECT_EQ(steps, 0);
}

TEST_F(TaskTest, ForgottenTasksStillWaitingAreCancelledWithTheWorld) {
    int steps = 0;
    CountFixed(steps).Forget();  // the sanitizer's leak check fails the run if the frame leaks
    Frames(2);
    EXPECT_EQ(world().Tasks().DetachedCount(), 1u);
}

// Counts from `start` over two frames, in locals of its own frame.
Task<int> CountOn(int start) {
    // The value has to survive two suspensions in the coroutine frame: a start of 10 becomes 11,
    // then 12.
    int n = start;
    co_await NextFrame();
    n += 1;
    co_await NextFrame();
    co_return n + 1;
}

TEST_F(TaskTest, ATaskStartedAfterAnotherEndedReusesItsMemoryAndBeginsWithItsOwnState) {
    std::vector<int> results;
    std::vector<std::size_t> freeBlocks;
    for (int round = 0; round < 4; ++round) {
        {
            auto t = CountOn(round * 10);
            Frames(3);
            results.push_back(t.Result());
        }
        // Sampled after the inner scope has destroyed the task, so its block is already back in
        // the pool.
        freeBlocks.push_back(RecyclingPool::FreeBlocks());
    }
    EXPECT_EQ(results, (std::vector<int>{2, 12, 22, 32}));
    // From the second round on, each frame comes from the pool and goes back to it.
    EXPECT_EQ(freeBlocks[1], freeBlocks[2]);
    EXPECT_EQ(freeBlocks[2], freeBlocks[3]);
}

}  // namespace
