#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "SystemServiceFixture.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "services/SaveData.h"

namespace {

using Testing::SystemServiceFixture;
using Call = Clients::RecordingAnalyticsClient::Call;

class SystemServiceReportingTest : public SystemServiceFixture {
protected:
    // "event <name>" / "property <name>=<value>" / "check", without parameters.
    std::vector<std::string> CallNames() const {
        std::vector<std::string> names;
        for (const Call& call : analytics.Calls()) {
            switch (call.kind) {
                case Call::Kind::Check:
                    names.emplace_back("check");
                    break;
                case Call::Kind::Event:
                    names.push_back("event " + call.name);
                    break;
                case Call::Kind::UserProperty:
                    names.push_back("property " + call.name + "=" + call.value);
                    break;
            }
        }
        return names;
    }
    static std::vector<std::pair<std::string, std::string>> StringParameters(const Call& call) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& p : call.parameters)
            out.emplace_back(p.name, std::get<std::string>(p.value));
        return out;
    }
};

TEST_F(SystemServiceReportingTest, EventsBeforeAnalyticsStartsWaitAndFollowTheUserProperties) {
    SystemService& s = MakeService();
    const std::vector<SystemService::AbTestEntry> entries{
        SystemService::AbTestEntry::CreateBool(0, "tutorial"),
        SystemService::AbTestEntry(2, "level", {"12"})};
    s.ManualStart(entries);
    s.OnLevelStart();  // the game's first level starts in the same frame
    Engine::Debug::LogException(std::runtime_error("early"));
    EXPECT_TRUE(analytics.Calls().empty());

    UntilAnalyticsReady();
    const std::string slot0 = s.GetTestGroupRawValue(0).value_or("?");
    ASSERT_TRUE(slot0 == "tutorial_on" || slot0 == "tutorial_off") << slot0;
    EXPECT_EQ(CallNames(), (std::vector<std::string>{
                               "check", "property test_group_0=" + slot0,
                               "property test_group_1=", "property test_group_2=level_12",
                               "event level_start", "event vt_exception", "event app_open"}));
    EXPECT_EQ(s.GetTestGroupBoolValue(0, "tutorial", false), slot0 == "tutorial_on");
    EXPECT_EQ(s.GetTestGroupIntValue(2, "level", 5), 12);
    EXPECT_EQ(s.GetTestGroupStringValue(1, "level", "none"), "none");
}

TEST_F(SystemServiceReportingTest, TheGroupsAreReportedOnEveryStartAndDrawnOnlyOnTheFirst) {
    const std::vector<SystemService::AbTestEntry> entries{
        SystemService::AbTestEntry(0, "tutorial", {"on"})};
    std::vector<std::string> runs[2];
    int callbacks = 0;
    for (auto& names : runs) {
        SystemService& s = MakeService();
        s.ManualStart(entries, [&] { ++callbacks; });
        UntilAnalyticsReady();
        names = CallNames();
        analytics.Clear();
        Engine::DestroyImmediate(s.gameObject());
    }
    EXPECT_EQ(callbacks, 1);
    const std::vector<std::string> expected{"check", "property test_group_0=tutorial_on",
                                            "event app_open"};
    EXPECT_EQ(runs[0], expected);
    EXPECT_EQ(runs[1], expected);
}

// The groups come from the engine's seeded source: a seed gives the same groups on every
// first start, and other seeds give others.
TEST_F(SystemServiceReportingTest, TheGroupsAreDrawnFromTheEnginesSeededRandomSource) {
    std::vector<std::string> values;
    for (char c = 'a'; c <= 'p'; ++c) values.emplace_back(1, c);
    const std::vector<SystemService::AbTestEntry> entries{
        SystemService::AbTestEntry(0, "t", values), SystemService::AbTestEntry(1, "u", values)};
    const auto firstStart = [&](std::uint64_t seed) {
        Engine::PlayerPrefs::DeleteKey(SystemService::SaveDataKey);
        Engine::Random::InitState(seed);
        SystemService& s = MakeService();
        s.ManualStart(entries);
        const std::string drawn =
            s.GetTestGroupRawValue(0).value_or("?") + " " + s.GetTestGroupRawValue(1).value_or("?");
        Engine::DestroyImmediate(s.gameObject());
        return drawn;
    };
    const std::string seed5 = firstStart(5);
    for (int run = 0; run < 3; ++run) EXPECT_EQ(firstStart(5), seed5);
    std::set<std::string> seen;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) seen.insert(firstStart(seed));
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(SystemServiceReportingTest, WithoutTestsTheGroupsAreMarkedDrawnAndAnEmptySetIsGiven) {
    SystemService& s = MakeService();
    s.ManualStart();
    UntilAnalyticsReady();
    EXPECT_TRUE(s.Record()->testGroupAssigned);
    EXPECT_TRUE(s.Record()->testGroupValues.empty());
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"check", "event app_open"}));
    EXPECT_EQ(s.GetTestGroupRawValue(0), std::nullopt);
    EXPECT_EQ(s.GetTestGroupStringValue(0, "tutorial", std::nullopt), std::nullopt);
    EXPECT_TRUE(s.GetTestGroupBoolValue(0, "tutorial", true));
    EXPECT_EQ(s.GetTestGroupIntValue(0, "level", 5), 5);
    EXPECT_EQ(s.GetTestGroupFloatValue(0, "speed", 1.5f), 1.5f);
}

TEST_F(SystemServiceReportingTest, ALoggedExceptionIsSentWithItsTraceInAtMostEightPieces) {
    std::string twentyLines;
    for (int i = 1; i <= 20; ++i) twentyLines += fmt::format("l{}\n", i);
    struct Case {
        const char* name;
        std::string trace;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"twenty lines: the eighth piece holds lines 8 to 20",
         twentyLines,
         {"l1", "l2", "l3", "l4", "l5", "l6", "l7",
          "l8\nl9\nl10\nl11\nl12\nl13\nl14\nl15\nl16\nl17\nl18\nl19\nl20\n"}},
        {"empty lines are dropped", "\na\n\n\nb\n\n", {"a", "b"}},
        {"and skipped before the eighth piece",
         "1\n2\n3\n4\n5\n6\n7\n\n\n8\n9",
         {"1", "2", "3", "4", "5", "6", "7", "8\n9"}},
        {"no trace", "", {}},
    };
    SystemService& s = MakeService();
    s.ManualStart();
    UntilAnalyticsReady();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics.Clear();
        log().Clear();
        Engine::Debug::LogMessageReceived().OnNext(
            Engine::LogMessage{"Boom: bad", c.trace, Engine::LogType::Exception});

        const auto sent = Events("vt_exception");
        ASSERT_EQ(sent.size(), 1u);
        std::vector<std::pair<std::string, std::string>> expected{{"message", "Boom: bad"}};
        std::string text = "Send Error to Firebase: Boom: bad\n";
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            expected.emplace_back(fmt::format("trace{}", i + 1), c.pieces[i]);
            text += fmt::format("\ttrace{}: {}\n", i + 1, c.pieces[i]);
        }
        EXPECT_EQ(StringParameters(sent[0]), expected);
        const auto messages = log().Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, Engine::LogType::Error);
        EXPECT_EQ(messages[0].message, text);
    }
}

TEST_F(SystemServiceReportingTest, OnlyExceptionsAreReportedAndLongTextsAreCut) {
    SystemService& s = MakeService();
    s.ManualStart();
    UntilAnalyticsReady();
    analytics.Clear();
    Engine::Debug::Log("info");
    Engine::Debug::LogWarning("warning");
    Engine::Debug::LogError("error");
    EXPECT_TRUE(Events("vt_exception").empty());

    Engine::Debug::LogException(std::runtime_error(std::string(150, 'x')));
    const auto sent = Events("vt_exception");
    ASSERT_EQ(sent.size(), 1u);
    const auto parameters = StringParameters(sent[0]);
    ASSERT_GE(parameters.size(), 2u);  // the message and the trace where it was logged
    EXPECT_EQ(parameters[0].first, "message");
    EXPECT_EQ(parameters[0].second.size(), 99u);
    EXPECT_EQ(parameters[1].first, "trace1");
}

TEST_F(SystemServiceReportingTest, AClientFailingToSendTheReportIsLoggedAsAnError) {
    SystemService& s = MakeService();
    s.ManualStart();
    UntilAnalyticsReady();
    analytics.SetFailingName("vt_exception");
    log().Clear();
    Engine::Debug::LogException(std::runtime_error("boom"));
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "vt_exception not sent"));
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 1u);  // no loop of reports
}

TEST_F(SystemServiceReportingTest, ADestroyedServiceReportsNothingMore) {
    SystemService& s = MakeService();
    s.ManualStart();
    UntilAnalyticsReady();
    analytics.Clear();
    Engine::Destroy(s.gameObject());
    Play(1);
    Engine::Debug::LogException(std::runtime_error("after"));
    EXPECT_TRUE(analytics.Calls().empty());
}

}  // namespace
