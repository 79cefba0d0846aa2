/*
 * Checks the handover between worker threads and the main thread: work runs on the pool, and its
 * completion is queued until the main thread drains the queue. The tests therefore call WaitIdle
 * first and Drain second. WaitIdle also protects the tests' local variables, which the work
 * captures by reference.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"

using namespace Engine;

namespace {

// Bounded wait for another thread's progress, so a fault fails the test instead of hanging it.
template <typename Pred>
bool WaitFor(Pred pred) {
    // The steady clock is unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(WorkerPool, RunsWorkOffTheMainThreadAndWaitIdleSeesItAllDone) {
    std::atomic<int> done = 0;
    // Workers count violations here, and the main thread checks the total afterwards.
    std::atomic<int> onMain = 0;
    for (int i = 0; i < 100; ++i)
        WorkerPool::Run([&] {
            if (MainThreadQueue::IsMainThread() || !WorkerPool::IsWorkerThread()) ++onMain;
            ++done;
        });
    WorkerPool::WaitIdle();
    EXPECT_EQ(done.load(), 100);
    EXPECT_EQ(onMain.load(), 0);
    EXPECT_GE(WorkerPool::ThreadCount(), 2u);
}

TEST(WorkerPool, CompletionsRunOnTheMainThreadAfterTheirWorkInTheOrderTheWorkFinished) {
    // Empties the queue of leftovers, since the items below count what is pending from zero.
    MainThreadQueue::Drain();
    constexpr int kItems = 12;
    // Needs no lock: an item writes its own element, and the main thread reads it after the work
    // is done. The initial -1 can't be mistaken for a square.
    std::vector<int> results(kItems, -1);
    std::vector<int> completions;
    bool allOnMain = true;
    bool sawResult = true;
    std::atomic<bool> stalled = false;
    for (int i = 0; i < kItems; ++i)
        WorkerPool::RunThen(
            [&, i] {
                // Item i finishes only after the i items before it have posted their completions.
                if (!WaitFor([&] { return MainThreadQueue::PendingCount() >= static_cast<std::size_t>(i); }))
                    stalled = true;
                results[static_cast<std::size_t>(i)] = i * i;
            },
            [&, i] {
                allOnMain = allOnMain && MainThreadQueue::IsMainThread();
                sawResult = sawResult && results[static_cast<std::size_t>(i)] == i * i;
                completions.push_back(i);
            });
    WorkerPool::WaitIdle();
    ASSERT_FALSE(stalled);
    // The work is finished, yet WaitIdle must not have run the completions itself, even though it
    // was called on the main thread.
    EXPECT_TRUE(completions.empty()) << "completions wait for the main thread";

    MainThreadQueue::Drain();
    std::vector<int> expected(kItems);
    for (int i = 0; i < kItems; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(completions, expected);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(sawResult);
}

TEST(WorkerPool, FailedWorkIsLoggedAndItsCompletionStillRuns) {
    MainThreadQueue::Drain();
    LogCapture log;
    bool completed = false;
    WorkerPool::RunThen([] { throw std::runtime_error("decode failed"); }, [&] { completed = true; });
    // An int is not a std::exception, so it has no message to log and takes a separate path.
    // Either throw must stay inside the worker, as one escaping a thread would end the process.
    WorkerPool::Run([] { throw 42; });
    WorkerPool::WaitIdle();
    EXPECT_TRUE(log.Contains(LogType::Exception, "runtime_error: decode failed"));
    EXPECT_TRUE(log.Contains(LogType::Error, "non-standard exception"));
    MainThreadQueue::Drain();
    EXPECT_TRUE(completed);
}

TEST(WorkerPool, RefusesEmptyWorkAndWaitingFromAWorker) {
    // Empty work is refused in the call itself, where the caller can catch it.
    EXPECT_THROW(WorkerPool::Run(nullptr), std::invalid_argument);
    EXPECT_THROW(WorkerPool::RunThen(nullptr, [] {}), std::invalid_argument);
    std::atomic<bool> refused = false;
    WorkerPool::Run([&] {
        try {
            // The item making this call is itself unfinished work, so waiting for the pool to be
            // idle would never end.
            WorkerPool::WaitIdle();
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    // Allowed from the main thread, and needed before the flag is read.
    WorkerPool::WaitIdle();
    EXPECT_TRUE(refused);
}
