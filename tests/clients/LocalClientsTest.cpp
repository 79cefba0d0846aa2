/*
 * Exercises the local clients, which stand in for online services by writing each call as a JSON
 * line to a file in the data folder. Calls queue lines that reach the file in the background after
 * a frame, on an explicit flush, or when the clients are destroyed, so a test must do one of these
 * before reading. Answers to requests come through callbacks on a later frame, so tests check that
 * nothing has happened yet, run frames, and check again.
 */
#include "clients/LocalClients.h"

#include <gmock/gmock.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"
#include "support/WorldFixture.h"

namespace {

using Clients::DependencyStatus;
using Clients::IAnalyticsClient;
using Clients::LocalClients;
using ::testing::ElementsAre;
using Parameter = IAnalyticsClient::Parameter;

// Returns an empty vector when the file cannot be opened, so a missing file shows up as a wrong
// line count.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The clients are created after the base fixture, which supplies the data folder, and destroyed
// before it. A test may reset them early to force the remaining lines out.
class LocalClientsTest : public Testing::WorldFixture {
protected:
    std::filesystem::path File() const { return dataDir() / LocalClients::FileName; }
    std::unique_ptr<LocalClients> clients = std::make_unique<LocalClients>(dataDir().string());
};

TEST_F(LocalClientsTest, EveryCallIsOneJsonLineInCallOrder) {
    const Parameter open[] = {{"arg", std::int64_t{1250}}};
    const Parameter revenue[] = {{"placement", std::string("interstitial")}, {"revenue", 0.5}};
    clients->analytics().SetUserProperty("test_group_0", "B");
    clients->analytics().LogEvent(IAnalyticsClient::EventAppOpen, open);
    // Calls alternate between the three clients on purpose: they share one file, and its lines
    // must follow the order of calls across all of them.
    clients->gameAnalytics().SendDesignEvent("GameStarted");
    clients->analytics().LogEvent("vt_revenue", revenue);
    clients->analytics().LogEvent("vt_gdpr_accept");
    clients->socialNetwork().SendAppActivation();
    clients->gameAnalytics().Initialize();
    clients.reset();  // at exit everything is written

    EXPECT_THAT(
        ReadLines(File()),
        ElementsAre(
            R"({"kind":"user_property","name":"test_group_0","value":"B"})",
            R"({"kind":"event","name":"app_open","params":{"arg":1250}})",
            R"({"kind":"design","name":"GameStarted"})",
            R"({"kind":"event","name":"vt_revenue","params":{"placement":"interstitial","revenue":0.5}})",
            R"({"kind":"event","name":"vt_gdpr_accept","params":{}})",
            R"({"kind":"app_activation"})", R"({"kind":"game_analytics_init"})"));
}

TEST_F(LocalClientsTest, AFramesLinesReachTheFileInTheBackgroundByTheNextFrame) {
    clients->analytics().LogEvent("vt_one");
    clients->analytics().LogEvent("vt_two");
    // The frame hands the queued lines to the worker pool, and the wait lets that write finish;
    // reading after the frame alone could come too early.
    Frames(1);
    Engine::WorkerPool::WaitIdle();
    EXPECT_EQ(ReadLines(File()).size(), 2u);

    // A burst keeps its order across many background writes.
    for (int i = 0; i < 5000; ++i) clients->analytics().LogEvent("e" + std::to_string(i));
    clients.reset();
    const auto lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 5002u);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(nlohmann::json::parse(lines[i + 2])["name"], "e" + std::to_string(i)) << i;
    }
}

TEST_F(LocalClientsTest, TextThatIsNotUtf8IsRecordedWithReplacementCharacters) {
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte sequence that is cut off here. Each
    // becomes U+FFFD, whose bytes are EF BF BD, and the valid text around it is kept.
    clients->analytics().SetUserProperty("key\xFF", "value\xC3");
    clients.reset();
    const auto lines = ReadLines(File());
    ASSERT_EQ(lines.size(), 1u);
    const auto line = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(line["name"], "key\xEF\xBF\xBD");
    EXPECT_EQ(line["value"], "value\xEF\xBF\xBD");
}

TEST_F(LocalClientsTest, TheDependencyCheckAnswersOnALaterFrame) {
    std::optional<DependencyStatus> status;
    clients->analytics().CheckDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status.has_value());
    FramesUntil([&] { return status.has_value(); });
    EXPECT_EQ(status, DependencyStatus::Available);

    // The parent folder does not exist either, so there is nowhere to record to.
    LocalClients nowhere((dataDir() / "missing" / "folder").string());
    // Without this reset the earlier answer would end the wait below at once, and the test would
    // compare the old status.
    status.reset();
    nowhere.analytics().CheckDependenciesAsync([&](DependencyStatus s) { status = s; });
    FramesUntil([&] { return status.has_value(); });
    EXPECT_EQ(status, DependencyStatus::StorageUnavailable);
    EXPECT_EQ(Clients::ToString(DependencyStatus::StorageUnavailable), "StorageUnavailable");
}

TEST_F(LocalClientsTest, LinesThatCannotBeWrittenAreKeptAndWrittenOnceTheFileCanBe) {
    // The folder is left uncreated so that the first flush fails. Building the clients and logging
    // to them must still work.
    const std::filesystem::path folder = dataDir() / "later";
    LocalClients pending(folder.string());
    pending.analytics().LogEvent("vt_first");
    pending.analytics().LogEvent("vt_second");
    pending.recorder().Flush();
    EXPECT_EQ(log().Count(Engine::LogType::Error), 1u);  // one error for the failing run
    EXPECT_TRUE(log().Contains(Engine::LogType::Error, "cannot record to"));

    std::filesystem::create_directories(folder);
    pending.analytics().LogEvent("vt_third");
    pending.recorder().Flush();
    const auto lines = ReadLines(folder / LocalClients::FileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "vt_first");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "vt_third");
}

TEST_F(LocalClientsTest, SocialInitialisationCompletesOnALaterFrame) {
    bool called = false;
    // The state is already set when the callback runs, so code in it can rely on IsInitialized.
    clients->socialNetwork().Initialize([&] {
        called = true;
        EXPECT_TRUE(clients->socialNetwork().IsInitialized());
    });
    EXPECT_FALSE(called);
    EXPECT_FALSE(clients->socialNetwork().IsInitialized());
    Frames(1);
    EXPECT_TRUE(called);

    // A client gone before the completion does not call back.
    bool lateCalled = false;
    {
        LocalClients shortLived(dataDir().string());
        // The client is destroyed at the end of this block with its completion still pending; the
        // frames that follow give a stray callback the chance to show itself.
        shortLived.socialNetwork().Initialize([&] { lateCalled = true; });
    }
    Frames(2);
    EXPECT_FALSE(lateCalled);
}

// Stores each answer as text, so one comparison checks both which callback ran and how often.
class Listener : public Clients::IGameAnalyticsClient::TrackingAuthorizationListener {
public:
    void OnTrackingNotDetermined() override { answers.push_back("not determined"); }
    void OnTrackingRestricted() override { answers.push_back("restricted"); }
    void OnTrackingDenied() override { answers.push_back("denied"); }
    void OnTrackingAuthorized() override { answers.push_back("authorized"); }
    std::vector<std::string> answers;
};

TEST_F(LocalClientsTest, TheTrackingRequestAnswersOnALaterFrameUnlessTheListenerIsGone) {
    auto recorder =
        std::make_shared<Clients::JsonLinesRecorder>((dataDir() / "tracking.jsonl").string());
    // The answer is fixed at construction, so the test decides what the request will report.
    Clients::LocalGameAnalyticsClient client(recorder,
                                             Clients::IGameAnalyticsClient::TrackingAnswer::Denied);
    Listener listener;
    client.RequestTrackingAuthorization(listener);
    EXPECT_TRUE(listener.answers.empty());
    Frames(1);
    EXPECT_THAT(listener.answers, ElementsAre("denied"));

    auto gone = std::make_unique<Listener>();
    client.RequestTrackingAuthorization(*gone);
    gone.reset();
    Frames(1);  // nothing to call, nothing crashes
    recorder->Flush();
    // Both requests are recorded, including the one whose listener was destroyed before its
    // answer.
    EXPECT_THAT(ReadLines(dataDir() / "tracking.jsonl"),
                ElementsAre(R"({"kind":"tracking_authorization","answer":"denied"})",
                            R"({"kind":"tracking_authorization","answer":"denied"})"));
}

}  // namespace
