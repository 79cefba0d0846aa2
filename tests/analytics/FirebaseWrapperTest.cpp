/*
 * Checks how the wrapper holds back analytics events and user properties until the client is
 * ready, and what it then sends. Initialize starts the client's dependency check, whose result
 * arrives through the main-thread queue, so a test pumps a frame to let it complete. The queue
 * goes out once two conditions hold, a passed check and user properties given, in either order;
 * after that, calls reach the client directly. A recording client turns each call into a line of
 * text, and most checks compare those lines. Other tests cover switching off, cutting long text
 * and a client that throws.
 */
#include "analytics/FirebaseWrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "AnalyticsTestSupport.h"
#include "clients/RecordingAnalyticsClient.h"
#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/LogCapture.h"

namespace {

using Clients::DependencyStatus;
using Clients::RecordingAnalyticsClient;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using Vortil::FileWriter;
using Vortil::FirebaseWrapper;
using EventType = FirebaseWrapper::EventType;
using Param = FirebaseWrapper::Param;

// A fresh data folder (so no cache file), a recording client and a captured log.
class FirebaseWrapperTest : public ::testing::Test {
protected:
    // The tests build their wrappers themselves, after this has run, so each of them looks for its
    // cache in the empty folder.
    FirebaseWrapperTest() { Engine::Application::SetPersistentDataPath(folder.path().string()); }

    // Lets the client's check complete (it arrives through the main-thread queue).
    void NextFrame() { AnalyticsTest::RunFrame(); }

    // The client's calls after the check, without the app-open event's time-dependent value.
    std::vector<std::string> SentLines() const {
        // The lines keep the order in which the client was called, so comparing the list checks
        // the order of sending too.
        std::vector<std::string> lines;
        for (const std::string& line : client.Lines()) {
            if (line == "check") continue;
            // Only the value is replaced, by a fixed mark; an app-open event without this
            // parameter would stay as it is and fail the comparison.
            lines.push_back(line.starts_with("event app_open(arg=") ? "event app_open(arg=…)"
                                                                    : line);
        }
        return lines;
    }

    Engine::EngineContext context;  // the data path set here goes with it
    AnalyticsTest::TempFolder folder;
    Engine::LogCapture log;
    FileWriter writer;
    RecordingAnalyticsClient client;
};

TEST_F(FirebaseWrapperTest, EventsQueuedWhileWaitingGoOutAfterTheUserPropertiesOnceTheCheckPasses) {
    FirebaseWrapper wrapper(writer, client);
    EXPECT_TRUE(wrapper.AnalyticsInitializing());
    EXPECT_FALSE(wrapper.AnalyticsReady());

    // Events are accepted even before Initialize and keep their place in the queue, so this one
    // goes out ahead of app-open.
    wrapper.AddEvent("vt_before_initialize");
    wrapper.Initialize(false, false);
    wrapper.AddEvent(EventType::LevelStart, {Param("total_play_time", 12.5)});
    // A property with empty text is still sent, not skipped.
    wrapper.SetUserProperty({{"test_group_0", "B"}, {"test_group_1", ""}});
    wrapper.AddEvent("vt_gdpr_accept", {});
    EXPECT_THAT(client.Lines(), ElementsAre("check"));
    // Three events were added by the test; the fourth is app-open, which Initialize queues itself.
    // User properties are kept apart and do not count.
    EXPECT_EQ(wrapper.QueuedEventCount(), 4u);

    NextFrame();
    EXPECT_THAT(SentLines(),
                ElementsAre("property test_group_0=B", "property test_group_1=",
                            "event vt_before_initialize", "event app_open(arg=…)",
                            "event level_start(total_play_time=12.5f)", "event vt_gdpr_accept"));
    EXPECT_FALSE(wrapper.AnalyticsInitializing());
    EXPECT_TRUE(wrapper.AnalyticsReady());
    // The passed check also ends the remote config's waiting, though no cache file was there to
    // load.
    EXPECT_FALSE(wrapper.RemoteConfigInitializing());
    EXPECT_EQ(wrapper.QueuedEventCount(), 0u);
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Log, "FirebaseApp.CheckAndFixDependenciesAsync End: time="));
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, " Status=Available"));
    EXPECT_TRUE(log.Contains(
        Engine::LogType::Log,
        "[FirebaseManager.UserProperty.Send]\n\ttest_group_0 = B\n\ttest_group_1 = \n"));

    // Ready: a new event is sent at once.
    wrapper.AddEvent(EventType::LevelEnd,
                     {Param("level_time", 3.0), Param("avg_frame_time", 0.25)});
    // No frame is pumped between the call and this check, so the event must have been sent inside
    // AddEvent.
    EXPECT_EQ(SentLines().back(), "event level_end(level_time=3f, avg_frame_time=0.25f)");
}

TEST_F(FirebaseWrapperTest, WithoutUserPropertiesTheQueueWaitsPastTheCheckUntilTheyAreGiven) {
    FirebaseWrapper wrapper(writer, client);
    wrapper.Initialize(false, false);
    wrapper.AddEvent("vt_one");
    NextFrame();
    // Ready reflects the check alone. The queue still waits, because no user properties have been
    // given.
    EXPECT_TRUE(wrapper.AnalyticsReady());
    wrapper.AddEvent("vt_two");
    EXPECT_TRUE(SentLines().empty());
    // App-open, queued by Initialize, and then vt_one and vt_two. An event added after the check
    // also joins the queue while the properties are missing.
    EXPECT_EQ(wrapper.QueuedEventCount(), 3u);

    wrapper.SetUserProperty({});  // an empty set counts as given
    EXPECT_THAT(SentLines(), ElementsAre("event app_open(arg=…)", "event vt_one", "event vt_two"));
}

// One way of switching off. inChina, checkThrows and status are what the test sets up; the other
// fields are the outcome it expects, where clientCalled tells whether the check itself was
// recorded.
struct OffCase {
    const char* name;
    bool inChina;
    bool checkThrows;
    DependencyStatus status;
    bool clientCalled;
    bool remoteConfigReady;
    bool remoteConfigInitializing;
    const char* logged;
    Engine::LogType loggedType;
};

TEST_F(FirebaseWrapperTest, EveryWayOfSwitchingOffDropsLaterEventsAndNeverSendsTheQueue) {
    const OffCase cases[] = {
        {"in China", true, false, DependencyStatus::Available, false, true, false,
         "FirebaseManager() IsInChina() == true. skip all.", Engine::LogType::Log},
        {"check cannot start", false, true, DependencyStatus::Available, false, true, false,
         "dependency check could not start", Engine::LogType::Exception},
        {"check fails", false, false, DependencyStatus::Missing, true, false, true,
         "Firebase Dependencies error: Missing", Engine::LogType::Error},
    };
    for (const OffCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a client of its own, so neither recorded lines nor failure settings carry
        // over. It is declared before the wrapper and so outlives it.
        RecordingAnalyticsClient offClient;
        offClient.SetCheckStatus(c.status);
        offClient.SetThrowOnCheckStart(c.checkThrows);
        // Without this, a message left by an earlier case could satisfy the log check below.
        log.Clear();
        FirebaseWrapper wrapper(writer, offClient);
        // Added while the wrapper is still waiting, so it is queued; the same kind of call after
        // switching off is dropped.
        wrapper.AddEvent("vt_queued_before");
        wrapper.SetUserProperty({{"k", "v"}});
        wrapper.Initialize(false, c.inChina);
        NextFrame();
        wrapper.AddEvent("vt_after");
        wrapper.AddEvent(EventType::LevelStart, {Param("total_play_time", 1.0)});
        wrapper.SetUserProperty({{"k", "w"}});
        // A second frame gives anything wrongly scheduled by the later calls the chance to reach
        // the client.
        NextFrame();

        EXPECT_FALSE(wrapper.AnalyticsInitializing());
        EXPECT_FALSE(wrapper.AnalyticsReady());
        // Remote config does not follow analytics: it ends up ready in China and when the check
        // cannot start, but keeps waiting after a failed check.
        EXPECT_EQ(wrapper.RemoteConfigReady(), c.remoteConfigReady);
        EXPECT_EQ(wrapper.RemoteConfigInitializing(), c.remoteConfigInitializing);
        // Only the check itself ever reaches the client.
        EXPECT_EQ(offClient.Lines(),
                  c.clientCalled ? std::vector<std::string>{"check"} : std::vector<std::string>{});
        EXPECT_TRUE(log.Contains(c.loggedType, c.logged));
        // What was queued while waiting stays there; what came after was dropped.
        const std::size_t expectedQueued =
            c.status == DependencyStatus::Available ? 1u : 2u;  // + app-open when waiting
        // In China and with a check that cannot start, just vt_queued_before remains, so 1. With
        // the failed check Initialize had already queued app-open behind it, so 2.
        EXPECT_EQ(wrapper.QueuedEventCount(), expectedQueued);
    }
}

TEST_F(FirebaseWrapperTest, SettingUserPropertiesTwiceSendsBothWhenReadyAndOnlyTheLastWhenWaiting) {
    FirebaseWrapper waiting(writer, client);
    waiting.Initialize(false, false);
    waiting.SetUserProperty({{"test_group_0", "first"}});
    // While waiting, this replaces the set given before, so "first" is not sent at all.
    waiting.SetUserProperty({{"test_group_0", "second"}});
    NextFrame();
    EXPECT_THAT(SentLines(), ElementsAre("property test_group_0=second", "event app_open(arg=…)"));

    // Drops the lines recorded so far, so the next comparison covers just the calls made when
    // ready.
    client.Clear();
    waiting.SetUserProperty({{"test_group_0", "third"}});
    waiting.SetUserProperty({{"test_group_0", "fourth"}, {"test_group_1", "x"}});
    EXPECT_THAT(SentLines(),
                ElementsAre("property test_group_0=third", "property test_group_0=fourth",
                            "property test_group_1=x"));
}

TEST_F(FirebaseWrapperTest, AStandardFormCustomEventHasNoNameAndIsNeverSent) {
    FirebaseWrapper wrapper(writer, client);
    wrapper.Initialize(false, false);
    wrapper.SetUserProperty({});
    NextFrame();
    client.Clear();
    // The event has no name to send, so it is dropped at once and not queued. The named event
    // after it shows that it does not block the ones that follow.
    wrapper.AddEvent(EventType::Custom, {Param("arg", 1)});
    wrapper.AddEvent("vt_named");
    EXPECT_THAT(SentLines(), ElementsAre("event vt_named"));
    EXPECT_EQ(wrapper.QueuedEventCount(), 0u);
}

TEST_F(FirebaseWrapperTest, EventsAreSentWithTheClientsParameterKindsAndNames) {
    FirebaseWrapper wrapper(writer, client);
    wrapper.Initialize(false, false);
    wrapper.SetUserProperty({});
    NextFrame();
    client.Clear();
    // The recorder marks each kind of value: text in quotes, decimal numbers with a trailing f,
    // and integers plain. The cases cover names given as text and names taken from Param::Type,
    // such as level_name and index.
    wrapper.AddEvent("vt_revenue", {Param("placement", "interstitial"), Param("revenue", 0.5)});
    wrapper.AddEvent(EventType::LevelStart,
                     {Param(Param::Type::LevelName, "1-tutorial"), Param(Param::Type::Index, 7)});
    wrapper.AddEvent("vt_empty", {});
    wrapper.AddErrorEvent("went wrong");
    EXPECT_THAT(SentLines(), ElementsAre("event vt_revenue(placement='interstitial', revenue=0.5f)",
                                         "event level_start(level_name='1-tutorial', index=7)",
                                         "event vt_empty", "event vt_error(arg='went wrong')"));
    // An empty parameter list goes out through the name-only form.
    EXPECT_FALSE(client.Calls()[2].withParameters);
}

TEST_F(FirebaseWrapperTest, StringParametersAreCutTo99Utf16UnitsWithoutSplittingACharacter) {
    // One character of four UTF-8 bytes that counts as two UTF-16 units. After 97 letters it ends
    // exactly at unit 99 and stays; after 98 it would end at 100, so it is dropped whole and the
    // result has 98 units, not 99.
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        const char* name;
        std::string value;
        std::string expected;
    } cases[] = {
        {"99 units are kept whole", std::string(99, 'a'), std::string(99, 'a')},
        {"100 units keep the first 99", std::string(100, 'b'), std::string(99, 'b')},
        {"many more keep the first 99", std::string(500, 'c'), std::string(99, 'c')},
        {"a pair ending at unit 99 is kept", std::string(97, 'd') + emoji,
         std::string(97, 'd') + emoji},
        {"a pair across the cut is dropped", std::string(98, 'e') + emoji, std::string(98, 'e')},
        {"malformed bytes become U+FFFD", "x\xFF", "x\xEF\xBF\xBD"},
        {"the empty text stays empty", "", ""},
    };
    for (const Case& c : cases) {
        // The cut happens in the constructor, so it can be checked without a client. Both forms
        // are tried, the name given as text and the name taken from Param::Type.
        EXPECT_EQ(Param("arg", c.value).stringValue, c.expected) << c.name;
        EXPECT_EQ(Param(Param::Type::LevelName, c.value).stringValue, c.expected) << c.name;
    }
    // A null pointer counts as empty text. The cast makes the argument a C string, so that the
    // text constructor is chosen.
    EXPECT_EQ(Param("arg", static_cast<const char*>(nullptr)).stringValue, "");

    // What the client gets is the cut text.
    FirebaseWrapper wrapper(writer, client);
    wrapper.Initialize(false, false);
    wrapper.SetUserProperty({});
    NextFrame();
    wrapper.AddErrorEvent(std::string(150, 'z'));
    const auto& sent = client.Calls().back();
    ASSERT_EQ(sent.parameters.size(), 1u);
    // Reading the value as a string also checks its kind, since std::get throws if the variant
    // holds something else.
    EXPECT_EQ(std::get<std::string>(sent.parameters[0].value), std::string(99, 'z'));
}

TEST_F(FirebaseWrapperTest, TheAppOpenArgRoundsHalvesToEven) {
    struct Case {
        // All the inputs lie exactly between two integers. Rounding halves up would turn 2.5 into
        // 3, whereas rounding to even gives 2; 3.5 gives 4 either way.
        float milliseconds;
        std::int64_t expected;
    } cases[] = {{2.5f, 2}, {3.5f, 4}, {4.5f, 4}, {5.5f, 6}, {0.5f, 0}, {1.5f, 2}};
    for (const Case& c : cases) {
        const float seconds = c.milliseconds / 1000.0f;
        // Dividing by 1000 and multiplying again in float can miss the starting value by a tiny
        // amount. The input would then no longer be a half, and the case would pass or fail
        // without testing the rule.
        ASSERT_EQ(seconds * 1000.0f, c.milliseconds) << "the seconds must give the product exactly";
        EXPECT_EQ(FirebaseWrapper::AppOpenMilliseconds(seconds), c.expected) << c.milliseconds;
    }
}

TEST_F(FirebaseWrapperTest, AnEventTheClientThrowsOnIsLostAndTheRestStayQueued) {
    FirebaseWrapper wrapper(writer, client);
    wrapper.Initialize(false, false);
    wrapper.SetUserProperty({{"k", "v"}});
    wrapper.AddEvent("vt_first");
    wrapper.AddEvent("vt_bad");
    wrapper.AddEvent("vt_third");
    // The queue now holds app-open, vt_first, vt_bad and vt_third. The flush sends the first two
    // and takes vt_bad out before the client throws, so vt_bad is lost and vt_third alone is left.
    client.SetFailingName("vt_bad");

    // The flush inside the check's completion throws: logged there, and the side stays Ready.
    NextFrame();
    // The exception comes from sending and not from the check, so it does not switch analytics
    // off.
    EXPECT_TRUE(wrapper.AnalyticsReady());
    EXPECT_FALSE(wrapper.AnalyticsInitializing());
    EXPECT_FALSE(wrapper.RemoteConfigInitializing());
    EXPECT_TRUE(log.Contains(Engine::LogType::Exception, "client failed on vt_bad"));
    EXPECT_THAT(SentLines(),
                ElementsAre("property k=v", "event app_open(arg=…)", "event vt_first"));
    EXPECT_EQ(wrapper.QueuedEventCount(), 1u);

    // A flush started by AddEvent lets the client's exception out to the caller: the
    // waiting vt_third goes first, then the new vt_bad throws and is lost.
    EXPECT_THROW(wrapper.AddEvent("vt_bad"), std::runtime_error);
    // Empty although the call threw: vt_third was sent, and the new vt_bad had left the queue
    // before it failed.
    EXPECT_EQ(wrapper.QueuedEventCount(), 0u);

    client.SetFailingName(std::nullopt);
    wrapper.AddEvent("vt_fourth");
    EXPECT_THAT(SentLines(), ElementsAre("property k=v", "event app_open(arg=…)", "event vt_first",
                                         "event vt_third", "event vt_fourth"));
}

TEST_F(FirebaseWrapperTest, AUserPropertySetTheClientThrowsOnIsSentWholeAgainAtTheNextFlush) {
    FirebaseWrapper wrapper(writer, client);
    wrapper.Initialize(false, false);
    // An empty set and one frame bring the wrapper to the ready state with nothing queued, so the
    // next SetUserProperty sends at once.
    wrapper.SetUserProperty({});
    NextFrame();
    client.Clear();

    client.SetFailingName("test_group_1");
    // The client has already accepted test_group_0 when test_group_1 throws. The set is dropped
    // only after every property in it was sent, so it stays waiting as a whole.
    EXPECT_THROW(wrapper.SetUserProperty({{"test_group_0", "A"}, {"test_group_1", "B"}}),
                 std::runtime_error);
    EXPECT_FALSE(log.Contains("\ttest_group_0 = A"));  // the set is logged only once sent

    client.SetFailingName(std::nullopt);
    // Any flush sends a waiting set first, from its beginning. So test_group_0 reaches the client
    // a second time, and the event follows the properties.
    wrapper.AddEvent("vt_next");
    EXPECT_THAT(SentLines(), ElementsAre("property test_group_0=A", "property test_group_0=A",
                                         "property test_group_1=B", "event vt_next"));
    wrapper.AddEvent("vt_later");
    EXPECT_EQ(SentLines().back(), "event vt_later");  // the set is not sent a third time
}

TEST_F(FirebaseWrapperTest, ACheckThatCompletesAfterTheWrapperIsGoneDoesNothing) {
    {
        FirebaseWrapper wrapper(writer, client);
        wrapper.Initialize(false, false);
    }
    // The check's result was still on its way when the wrapper was destroyed, and this frame
    // delivers it. The completion must notice that and leave the destroyed object alone; the
    // missing End entry shows that its work was skipped.
    NextFrame();
    EXPECT_FALSE(log.Contains("FirebaseApp.CheckAndFixDependenciesAsync End"));
}

TEST_F(FirebaseWrapperTest, ConstructionLogsTheTimeAndInitializeRunsOnce) {
    FirebaseWrapper wrapper(writer, client);
    EXPECT_TRUE(log.Contains(Engine::LogType::Log, "FirebaseManager() time="));
    wrapper.Initialize(false, false);
    // The second call throws even though the first check has not completed yet, and it throws
    // before a second check reaches the client, as the single recorded line shows.
    EXPECT_THROW(wrapper.Initialize(false, false), std::logic_error);
    EXPECT_THAT(client.Lines(), ElementsAre("check"));
}

}  // namespace
