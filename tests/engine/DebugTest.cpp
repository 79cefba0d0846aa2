/*
 * Checks where a log entry goes: to subscribers, to stderr, to the log file and into a LogCapture.
 * A test logs through Debug and then compares what each destination received, including order,
 * level, stack trace and delivering thread. Subscribers hear of a worker thread's messages only
 * when the main thread's queue is drained, while a capture records them at once. The log file,
 * stderr switch and filter are process-wide, so the tests that set them put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "engine/core/LogCapture.h"
#include "engine/core/MainThreadQueue.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

// A copy of one delivered message together with the thread that ran the callback, which the
// message alone would not show.
struct Received {
    LogType type;
    std::string message;
    std::string stackTrace;
    std::thread::id thread;
};

// Subscribes to the log notification for the length of a test.
struct Listener {
    // Must stay declared before the subscription: members are destroyed in reverse order, so the
    // callback is gone before the list it fills. The callback also holds this object's address, so
    // a Listener must not be copied or moved.
    std::vector<Received> got;
    Subscription sub = Debug::LogMessageReceived().Subscribe([this](const LogMessage& m) {
        got.push_back({m.type, m.message, m.stackTrace, std::this_thread::get_id()});
    });
};

// Gives an empty string when the file cannot be opened, so a missing log shows up as a failed text
// comparison in the caller.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Testing::TempFolder;

}  // namespace

TEST(Debug, NotifiesEveryLevelInOrderWithItsTypeAndTrace) {
    // Delivers anything still queued before the listener subscribes, since a leftover message
    // would upset the exact count below.
    MainThreadQueue::Drain();
    LogCapture quiet;
    Listener listener;
    Debug::Log("plain");
    Debug::LogWarning("careful");
    Debug::LogError("broken");
    // Kept in a variable so that its own trace, taken where it was made, can be compared with the
    // delivered one.
    const Exception made("exploded");
    Debug::LogException(made);
    Debug::LogException(std::out_of_range("index 7"));

    // Stops the test on a wrong count, because the checks below index the list directly.
    ASSERT_EQ(listener.got.size(), 5u);
    const std::vector<std::pair<LogType, std::string>> expected = {
        {LogType::Log, "plain"},
        {LogType::Warning, "careful"},
        {LogType::Error, "broken"},
        {LogType::Exception, "Exception: exploded"},
        {LogType::Exception, "out_of_range: index 7"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listener.got[i].type, expected[i].first) << i;
        EXPECT_EQ(listener.got[i].message, expected[i].second) << i;
    }
    EXPECT_TRUE(listener.got[0].stackTrace.empty());
    // TestBody is the function GoogleTest generates for the body of a test, so finding it shows
    // that the trace reaches the caller.
    EXPECT_NE(listener.got[2].stackTrace.find("TestBody"), std::string::npos);
    // An engine exception keeps the trace of where it was made; any other gets the call's.
    EXPECT_EQ(listener.got[3].stackTrace, made.StackTrace());
    EXPECT_NE(listener.got[4].stackTrace.find("TestBody"), std::string::npos);
    // The trace should begin at the caller, without the logging function's own frame.
    EXPECT_EQ(listener.got[4].stackTrace.find("Engine::Debug::LogException"), std::string::npos);
}

TEST(Debug, MessageLoggedOnAnotherThreadIsDeliveredOnTheMainThreadWhenTheQueueDrains) {
    MainThreadQueue::Drain();
    LogCapture capture;
    Listener listener;
    // Joining at once means both messages are already logged when the checks run, so an empty
    // listener shows deferred delivery and not a slow thread.
    std::thread([] {
        Debug::LogError("from worker");
        Debug::Log("second from worker");
    }).join();

    // Recorded at once, but not yet delivered.
    EXPECT_TRUE(capture.Contains(LogType::Error, "from worker"));
    EXPECT_TRUE(listener.got.empty());

    MainThreadQueue::Drain();
    ASSERT_EQ(listener.got.size(), 2u);
    EXPECT_EQ(listener.got[0].message, "from worker");
    EXPECT_EQ(listener.got[1].message, "second from worker");
    for (const auto& r : listener.got) EXPECT_EQ(r.thread, std::this_thread::get_id());
}

TEST(Debug, ASubscriberMayLogAndAThrowingSubscriberDoesNotStopTheLog) {
    LogCapture capture;
    std::vector<std::string> seen;
    // The exception reporter's pattern: reacting to an exception with an error entry.
    auto reporter = Debug::LogMessageReceived().Subscribe([&](const LogMessage& m) {
        seen.push_back(m.message);
        // Logging from inside a callback re-enters it. The nested entry is an Error, so this
        // condition is false the second time and the recursion ends after one step. Each message
        // is stored before the nested call, which puts "bad" ahead of "reported".
        if (m.type == LogType::Exception) Debug::LogError("reported: " + m.message);
    });
    auto thrower = Debug::LogMessageReceived().Subscribe([](const LogMessage& m) {
        if (m.message == "poison") throw std::runtime_error("subscriber failed");
    });

    Debug::LogException(std::runtime_error("bad"));
    // The subscriber's exception must not reach the code that logged, and the next message must
    // still be delivered.
    EXPECT_NO_THROW(Debug::Log("poison"));
    Debug::Log("after");
    EXPECT_EQ(seen, (std::vector<std::string>{"runtime_error: bad", "reported: runtime_error: bad",
                                              "poison", "after"}));
}

TEST(Debug, WritesLevelPrefixedLinesToStderrAndTheLogFile) {
    TempFolder dir;
    const auto file = dir / "player.log";
    ASSERT_TRUE(Debug::SetLogFile(file));
    {
        LogCapture echoing(/*echoToStderr=*/true);
        ::testing::internal::CaptureStderr();
        Debug::Log("hello");
        Debug::LogWarning("low stamina");
        Debug::LogException(Exception("lost"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[info] hello\n"), std::string::npos) << err;
        EXPECT_NE(err.find("[warning] low stamina\n"), std::string::npos) << err;
        // The four spaces after the line break are the indent of the stack trace that follows an
        // exception.
        EXPECT_NE(err.find("[exception] Exception: lost\n    "), std::string::npos) << err;
    }
    // An empty path ends logging to the file, so the next message must not appear in it. Stderr is
    // switched off around that message to keep it off the terminal too.
    ASSERT_TRUE(Debug::SetLogFile({}));
    Debug::SetStderrEnabled(false);
    Debug::Log("not in the file");
    Debug::SetStderrEnabled(true);

    const std::string text = ReadFile(file);
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with these lines.
    EXPECT_EQ(text.rfind("[info] hello\n[warning] low stamina\n[exception] Exception: lost\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("TestBody"), std::string::npos);
    EXPECT_EQ(text.find("not in the file"), std::string::npos);

    ::testing::internal::CaptureStderr();
    // The parent folder is not created on demand: the call returns false and reports the problem
    // on stderr.
    EXPECT_FALSE(Debug::SetLogFile(dir / "missing-folder" / "x.log"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot open log file"),
              std::string::npos);
}

TEST(Debug, AStderrFilterQuietsTheTerminalWhileTheFileAndTheNotificationGetEverything) {
    TempFolder dir;
    const auto file = dir / "player.log";
    ASSERT_TRUE(Debug::SetLogFile(file));
    Listener listener;
    std::string err;
    {
        LogCapture echoing(/*echoToStderr=*/true);
        Debug::SetStderrFilter([](const LogMessage& m) { return m.type != LogType::Log; });
        ::testing::internal::CaptureStderr();
        Debug::Log("chatter");
        Debug::LogWarning("low stamina");
        Debug::LogError("lost the save");
        // An empty filter lets everything through again, so the next plain message is printed.
        Debug::SetStderrFilter({});
        Debug::Log("heard again");
        err = ::testing::internal::GetCapturedStderr();
    }
    ASSERT_TRUE(Debug::SetLogFile({}));

    // The exact comparison also shows that an error's line on stderr is not followed by its stack
    // trace, unlike an exception's.
    EXPECT_EQ(err, "[warning] low stamina\n[error] lost the save\n[info] heard again\n");
    const std::string text = ReadFile(file);
    for (const char* line :
         {"[info] chatter\n", "[warning] low stamina\n", "[error] lost the save\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // All four messages arrive, including the one that the filter held back from stderr.
    EXPECT_EQ(listener.got.size(), 4u);
}

TEST(Debug, CaptureKeepsMessagesOffStderrAndCountsThemByType) {
    ::testing::internal::CaptureStderr();
    {
        LogCapture capture;
        Debug::LogWarning("w1");
        Debug::LogWarning("w2");
        Debug::LogError("e1");
        EXPECT_EQ(capture.Count(LogType::Warning), 2u);
        EXPECT_EQ(capture.Count(LogType::Error), 1u);
        EXPECT_EQ(capture.Count(LogType::Exception), 0u);
        EXPECT_TRUE(capture.Contains("w2"));
        // Type and text must match on the same entry: "w2" was logged, but as a warning.
        EXPECT_FALSE(capture.Contains(LogType::Error, "w2"));
        ASSERT_EQ(capture.Messages().size(), 3u);
        EXPECT_FALSE(capture.Messages()[2].stackTrace.empty());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Debug, LogsAnExceptionHeldAsAPointer) {
    LogCapture capture;
    std::exception_ptr held;
    try {
        throw Exception("deferred");
    } catch (...) {
        // The pointer keeps the exception alive after the catch block ends, so it can be logged
        // later with its type and text intact.
        held = std::current_exception();
    }
    Debug::LogException(held);
    // A null pointer is accepted and adds no entry, which is why the count below stays at one.
    Debug::LogException(std::exception_ptr{});
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].message, "Exception: deferred");
    EXPECT_EQ(capture.Messages()[0].type, LogType::Exception);
}
