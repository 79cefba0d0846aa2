#include <gtest/gtest.h>

#include "engine/async/Awaitables.h"
#include "engine/async/Condition.h"
#include "engine/async/Task.h"
#include "engine/scene/RoutineRunner.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

class Host : public Component {};
class ConditionTest : public Testing::WorldFixture {};

// Five references: a type-erased function would put this on the heap, and the compiler
// destroys the awaited temporary twice; inline storage makes that harmless.
struct Flags {
    bool a = false, b = true, c = true, d = true, e = true;
};

Task<void> AwaitAll(Flags& f, int& after) {
    bool &a = f.a, &b = f.b, &c = f.c, &d = f.d, &e = f.e;
    co_await WaitUntil([&a, &b, &c, &d, &e] { return a && b && c && d && e; });
    ++after;
}

Routine YieldAll(Flags& f, int& after) {
    bool &a = f.a, &b = f.b, &c = f.c, &d = f.d, &e = f.e;
    co_yield WaitUntilTrue{[&a, &b, &c, &d, &e] { return a && b && c && d && e; }};
    ++after;
    co_yield WaitWhile{[&a] { return a; }};
    ++after;
}

TEST_F(ConditionTest, ATaskAndARoutineWaitOnConditionsWithSeveralCapturesAndResumeOnce) {
    Flags flags;
    int taskAfter = 0, routineAfter = 0;
    auto t = AwaitAll(flags, taskAfter);
    auto h = Create().AddComponent<Host>().StartCoroutine(YieldAll(flags, routineAfter));
    Frames(3);
    EXPECT_EQ(taskAfter + routineAfter, 0);
    flags.a = true;
    Frames(1);
    EXPECT_EQ(taskAfter, 1);
    EXPECT_EQ(routineAfter, 1);  // now waiting while a holds
    flags.a = false;
    Frames(1);
    EXPECT_EQ(routineAfter, 2);
}

TEST(Condition, KeepsItsCallableInlineAndCallsIt) {
    int calls = 0;
    Condition c([&calls] { return ++calls > 1; });
    Condition copy = c;  // copies share the referenced state, not a heap object
    EXPECT_FALSE(c());
    EXPECT_TRUE(copy());
    EXPECT_EQ(calls, 2);
    static_assert(!std::is_constructible_v<Condition, int>);
}

}  // namespace
