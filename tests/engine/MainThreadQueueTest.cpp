/*
 * Exercises a static queue that collects functions posted from any thread and runs them when the
 * main thread drains it. The queue and its thread binding outlive each test, so tests that post
 * begin with a drain, and the test that moves the binding puts it back. Posted lambdas write to
 * locals by reference, so each test drains before those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/MainThreadQueue.h"

using namespace Engine;

TEST(MainThreadQueue, DrainRunsPostsInOrderAndLeavesLaterPostsForTheNextDrain) {
    MainThreadQueue::Drain();
    std::vector<std::string> ran;
    MainThreadQueue::Post([&] { ran.push_back("a"); });
    MainThreadQueue::Post([&] {
        ran.push_back("b");
        MainThreadQueue::Post([&] { ran.push_back("posted while draining"); });
    });
    MainThreadQueue::Post([&] { ran.push_back("c"); });
    EXPECT_TRUE(ran.empty());

    MainThreadQueue::Drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // The nested post joined the queue while b ran, and the drain under way did not pick it up.
    EXPECT_EQ(MainThreadQueue::PendingCount(), 1u);

    MainThreadQueue::Drain();
    EXPECT_EQ(ran.back(), "posted while draining");
    EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST(MainThreadQueue, PostsFromOtherThreadsRunOnTheMainThreadInEachThreadsOrder) {
    MainThreadQueue::Drain();
    constexpr int kThreads = 4;
    constexpr int kPosts = 200;
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnMain = true;
    {
        // The jthreads join when this vector leaves scope, so all 4 * 200 posts are queued before
        // the drain below.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // The posted lambda takes t and i by value, since both are gone when it runs. It
                // shares seen and allOnMain without a lock because only the draining thread
                // touches them.
                for (int i = 0; i < kPosts; ++i)
                    MainThreadQueue::Post([&, t, i] {
                        allOnMain = allOnMain && MainThreadQueue::IsMainThread();
                        seen[static_cast<std::size_t>(t)].push_back(i);
                    });
            });
    }
    MainThreadQueue::Drain();
    EXPECT_TRUE(allOnMain);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kPosts));
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST(MainThreadQueue, AThrowingFunctionIsLoggedAndTheRestStillRun) {
    MainThreadQueue::Drain();
    LogCapture log;
    int after = 0;
    MainThreadQueue::Post([] { throw std::runtime_error("queued failure"); });
    MainThreadQueue::Post([&] { ++after; });
    EXPECT_NO_THROW(MainThreadQueue::Drain());
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogType::Exception, "queued failure"));
}

TEST(MainThreadQueue, OnlyTheBoundThreadIsMainAndMayDrain) {
    EXPECT_TRUE(MainThreadQueue::IsMainThread());
    // Both flags start at the value that fails, so the thread has to overwrite them.
    bool otherIsMain = true;
    bool drainRefused = false;
    std::thread([&] {
        otherIsMain = MainThreadQueue::IsMainThread();
        // Caught inside the thread, because an exception leaving a thread function calls
        // std::terminate.
        try {
            MainThreadQueue::Drain();
        } catch (const std::logic_error&) {
            drainRefused = true;
        }
    }).join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(drainRefused);

    std::thread([] { MainThreadQueue::BindToCurrentThread(); }).join();
    EXPECT_FALSE(MainThreadQueue::IsMainThread());
    // Later tests in this process drain from this thread, so the binding must return here.
    MainThreadQueue::BindToCurrentThread();
    EXPECT_TRUE(MainThreadQueue::IsMainThread());
}
