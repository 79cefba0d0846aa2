/*
 * Runs the store review routine against scripted store clients and compares the calls made and the
 * lines logged. A Scope makes a client current for the length of a block, and the routine then
 * asks it for a review flow and launches that flow. The rule under test is that the routine
 * completes whether the store grants, answers with an error or throws, so a caller waiting on it
 * is not left hanging.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clients/StoreReviewClients.h"
#include "services/StoreReview.h"
#include "support/WorldFixture.h"

using Clients::StoreReviewClient;
using Code = Clients::StoreReviewClient::ErrorCode;
using Strings = std::vector<std::string>;

namespace {

class StoreReviewTest : public Testing::WorldFixture {
protected:
    // The log's messages from the review routine, as "<type>: <text>".
    Strings ReviewLines() {
        // Takes the whole log without filtering, so a test has to clear it first if earlier lines
        // must not count.
        Strings lines;
        for (const auto& m : log().Messages())
            lines.push_back(std::string(Engine::Debug::TypeName(m.type)) + ": " + m.message);
        return lines;
    }
    // A bare component is enough to host a coroutine; each call creates a new object for it.
    Engine::Component& Runner() { return Create("Runner").AddComponent<Engine::Component>(); }
};

TEST_F(StoreReviewTest, TheRoutineLogsEachStepAndEndsNormallyWhateverTheStoreAnswers) {
    struct Case {
        const char* what;
        Code requestError, launchError;
        Strings calls, lines;
    };
    // A failed request ends the routine before the launch and without the \"end\" line. A failed
    // launch logs its error and still writes the \"end\" line with the error code. Texts are
    // compared character by character, so the spelling in the routine's log calls has to match.
    const Case cases[] = {
        {"granted",
         Code::NoError,
         Code::NoError,
         {"request", "launch recorded-flow"},
         {"info: CoAndroiReview: RequestReviewFlow()", "info: CoAndroidReview: LauncheReviewFlow()",
          "info: CoAndroidReview end : NoError"}},
        {"failing request",
         Code::ServiceUnavailable,
         Code::NoError,
         {"request"},
         {"info: CoAndroiReview: RequestReviewFlow()",
          "error: RequestReviewFlow Error: ServiceUnavailable"}},
        {"failing launch",
         Code::NoError,
         Code::InternalError,
         {"request", "launch recorded-flow"},
         {"info: CoAndroiReview: RequestReviewFlow()", "info: CoAndroidReview: LauncheReviewFlow()",
          "error: LaunchReviewFlow Error: InternalError",
          "info: CoAndroidReview end : InternalError"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        // A new recorder for each case starts with no calls. It is declared before the Scope, so
        // the Scope is gone before the client it refers to.
        Clients::RecordingStoreReviewClient store;
        store.SetRequestError(c.requestError);
        store.SetLaunchError(c.launchError);
        StoreReviewClient::Scope scope(store);

        int completed = 0;
        // The callback writes to a local variable, so the routine has to finish within this block;
        // the wait below gives it ten frames.
        auto handle = Vortil::StoreReview::RequestReview(Runner(), [&] { ++completed; });
        EXPECT_TRUE(handle.IsRunning());  // the store answers on a later frame
        FramesUntil([&] { return !handle.IsRunning(); }, 10);
        EXPECT_EQ(Engine::RoutineStatus::Completed, handle.Status());
        EXPECT_EQ(1, completed);
        EXPECT_EQ(c.calls, store.Calls());
        EXPECT_EQ(c.lines, ReviewLines());
    }
}

TEST_F(StoreReviewTest, WithTheLocalStoreTheWaitedRoutineGrantsTheReview) {
    auto& runner = Runner();
    // No Scope is open here, so the default client answers. The routine is started directly on a
    // component, without a completion callback.
    auto handle = runner.StartCoroutine(Vortil::StoreReview::CoRequestReview());
    FramesUntil([&] { return !handle.IsRunning(); }, 10);
    EXPECT_TRUE(log().Contains("CoAndroidReview end : NoError"));
    EXPECT_EQ(0u, log().Count(Engine::LogType::Error));
}

// A store whose client throws where a real one might.
class ThrowingStore final : public StoreReviewClient {
public:
    // Throws from the call itself, before there is a Request to wait on, so the failure arrives as
    // an exception and not as an ErrorCode.
    Request<FlowResult> RequestReviewFlow() override { throw std::runtime_error("store crashed"); }
    Request<ErrorCode> LaunchReviewFlow(const ReviewInfo&) override {
        throw std::runtime_error("unused");
    }
};

TEST_F(StoreReviewTest, AClientThatThrowsIsLoggedAndTheRoutineStillEnds) {
    ThrowingStore store;
    StoreReviewClient::Scope scope(store);
    int completed = 0;
    auto handle = Vortil::StoreReview::RequestReview(Runner(), [&] { ++completed; });
    FramesUntil([&] { return !handle.IsRunning(); }, 10);
    EXPECT_EQ(Engine::RoutineStatus::Completed, handle.Status());
    // The callback runs exactly once even though the request never produced a result.
    EXPECT_EQ(1, completed);
    EXPECT_TRUE(log().Contains(Engine::LogType::Exception, "store crashed"));
}

}  // namespace
