/*
 * Checks how routines started on a component advance and how they end: by finishing, by being
 * stopped, by losing their object or by an error. The routine bodies record their progress in
 * variables of the test, passed by reference, which must therefore be alive whenever a step runs.
 * The first step runs inside StartCoroutine and later ones in the frames that follow, so n frames
 * give n + 1 steps.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/scene/RoutineRunner.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class Host : public Component {};

class RoutineTest : public Testing::WorldFixture {};

Routine Steps(std::vector<long long>& frames, int count) {
    for (int i = 0; i < count; ++i) {
        frames.push_back(Time::frameCount());
        co_yield nullptr;
    }
}

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrame) {
    auto& host = Create().AddComponent<Host>();
    std::vector<long long> frames;
    auto handle = host.StartCoroutine(Steps(frames, 3));
    EXPECT_EQ(frames, (std::vector<long long>{0}));
    // The first two frames run the remaining steps; the third resumes the routine after its last
    // yield, where the loop ends and it completes.
    Frames(3);
    EXPECT_EQ(frames, (std::vector<long long>{0, 1, 2}));
    EXPECT_EQ(handle.Status(), RoutineStatus::Completed);
}

// Never returns by itself, so whatever ends it must come from outside.
Routine Forever(int& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

TEST_F(RoutineTest, StopsForGoodWhenItsObjectIsDeactivatedOrDestroyed) {
    auto& a = Create("a");
    auto& b = Create("b");
    int stepsA = 0, stepsB = 0;
    auto ha = a.AddComponent<Host>().StartCoroutine(Forever(stepsA));
    auto hb = b.AddComponent<Host>().StartCoroutine(Forever(stepsB));
    Frames(2);
    a.SetActive(false);
    Destroy(b);
    Frames(1);
    // Taken after a frame has passed, so that the destruction has gone through; from here on
    // neither count may move.
    const int frozenA = stepsA, frozenB = stepsB;
    // Reactivating the object must not revive the routine, since stopping is final.
    a.SetActive(true);
    Frames(3);
    EXPECT_EQ(stepsA, frozenA);
    EXPECT_EQ(stepsB, frozenB);
    EXPECT_EQ(ha.Status(), RoutineStatus::Stopped);
    EXPECT_EQ(hb.Status(), RoutineStatus::Stopped);
}

// The step that stops its own routine is still running when it does so: it runs on to
// its next yield, and then nothing more.
Routine StopsItselfOnSecondStep(Component& self, void (*stop)(Component&), int& steps) {
    ++steps;
    co_yield nullptr;
    stop(self);
    ++steps;
    co_yield nullptr;
    ++steps;
}

TEST_F(RoutineTest, ARoutineStoppedFromInsideItsOwnStepEndsThatStepAndNoMore) {
    const std::pair<const char*, void (*)(Component&)> cases[] = {
        {"deactivates its object", [](Component& c) { c.gameObject().SetActive(false); }},
        {"stops its component's routines", [](Component& c) { c.StopAllCoroutines(); }},
    };
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        // Each case needs a new object, because the first one leaves its own deactivated.
        auto& host = Create().AddComponent<Host>();
        int steps = 0;
        auto h = host.StartCoroutine(StopsItselfOnSecondStep(host, stop, steps));
        Frames(3);
        // One step inside StartCoroutine, one more after the stop within the same resumption, and
        // the third increment is never reached.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(h.Status(), RoutineStatus::Stopped);
    }
}

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt) {
    auto& host = Create().AddComponent<Host>();
    int steps = 0;
    auto h = host.StartCoroutine(Forever(steps));
    host.SetEnabled(false);
    Frames(2);
    // One step at the start and one in each of two frames, although the component was disabled
    // before the first of them.
    EXPECT_EQ(steps, 3);
}

Routine Inner(std::vector<int>& log) {
    log.push_back(1);
    co_yield WaitForSeconds{0.5f};
    log.push_back(2);
}

Routine Outer(std::vector<int>& log) {
    log.push_back(0);
    // Yielding a routine runs its first step at once, so 0 and 1 are both logged before any frame;
    // this body goes on only when the inner one has ended.
    co_yield Inner(log);
    log.push_back(3);
    co_yield WaitForSecondsRealtime{0.25f};
    log.push_back(4);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndAndWaitsCountScaledAndRealTime) {
    auto& host = Create().AddComponent<Host>();
    std::vector<int> log;
    Time::SetTimeScale(0.5f);
    auto h = host.StartCoroutine(Outer(log));
    EXPECT_EQ(log, (std::vector<int>{0, 1}));
    Frames(FramesFor(0.9));
    EXPECT_EQ(log, (std::vector<int>{0, 1}));  // 0.5 s scaled is 1 s real
    Frames(FramesFor(0.2));
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
    // The real-time wait starts at about 1.0 s and ends near 1.25 s, within the 1.4 s run by now.
    // Were it scaled as well, it would last until about 1.5 s and 4 would be missing.
    Frames(FramesFor(0.3));
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4}));
}

Task<void> AwaitRoutine(RoutineHandle h, long long& endedAt) {
    co_await h;
    endedAt = Time::frameCount();
}

TEST_F(RoutineTest, ATaskAwaitsARoutineToItsEndAndAlsoWhenItIsStopped) {
    auto& host = Create().AddComponent<Host>();
    std::vector<long long> frames;
    // Starts at -1 because 0 is a valid frame number.
    long long endedA = -1, endedB = -1;
    auto a = AwaitRoutine(host.StartCoroutine(Steps(frames, 2)), endedA);
    int steps = 0;
    auto hb = host.StartCoroutine(Forever(steps));
    auto b = AwaitRoutine(hb, endedB);
    Frames(2);
    EXPECT_EQ(endedA, 2);
    host.StopCoroutine(hb);
    // No frame runs after the stop, so the awaiter must have been resumed inside StopCoroutine.
    EXPECT_EQ(endedB, 2);
    EXPECT_TRUE(b.IsCompleted());
}

Routine Throws() {
    co_yield nullptr;
    throw std::runtime_error("routine failed");
}

Routine WaitsOnAThrowingCondition() {
    int checks = 0;
    // The counter captured by reference lives in the suspended coroutine, so it stays valid
    // between checks. Throwing on the second check places the error in the wait, not in the body.
    co_yield WaitUntilTrue{[&]() -> bool {
        if (++checks == 2) throw std::runtime_error("routine failed");
        return false;
    }};
}

TEST_F(RoutineTest, AnErrorEscapingARoutineOrItsConditionIsLoggedAndEndsIt) {
    for (auto* routine : {&Throws, &WaitsOnAThrowingCondition}) {
        SCOPED_TRACE(routine == &Throws ? "thrown by the routine" : "thrown by its condition");
        // Without this the first case's exception would be counted in the second.
        log().Clear();
        auto& host = Create().AddComponent<Host>();
        auto h = host.StartCoroutine(routine());
        EXPECT_NO_THROW(Frames(2));
        EXPECT_EQ(h.Status(), RoutineStatus::Faulted);
        EXPECT_EQ(log().Count(LogType::Exception), 1u);
        EXPECT_TRUE(log().Contains(LogType::Exception, "routine failed"));
    }
}

}  // namespace
