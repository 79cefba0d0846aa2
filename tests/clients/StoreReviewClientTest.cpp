/*
 * Tests the store review flow, in which a request yields a token that must then be launched, and
 * the swapping of the installed client. Results arrive through the main thread queue, so each is
 * read only after a drain.
 */
#include <gtest/gtest.h>

#include "clients/StoreReviewClients.h"
#include "engine/core/MainThreadQueue.h"

using Clients::LocalStoreReviewClient;
using Clients::StoreReviewClient;
using Code = StoreReviewClient::ErrorCode;

namespace {

class StoreReviewClientTest : public ::testing::Test {
protected:
    // Binding makes this thread the one that drains the queue, and the drain in the destructor
    // keeps leftover tasks out of the next test.
    StoreReviewClientTest() { Engine::MainThreadQueue::BindToCurrentThread(); }
    ~StoreReviewClientTest() override { Engine::MainThreadQueue::Drain(); }
};

TEST_F(StoreReviewClientTest, TheLocalStoreAnswersLaterAndGrantsEachFlowOneLaunch) {
    LocalStoreReviewClient store;
    auto flow = store.RequestReviewFlow();
    EXPECT_FALSE(flow.IsDone());
    Engine::MainThreadQueue::Drain();
    ASSERT_TRUE(flow.IsDone());
    ASSERT_EQ(Code::NoError, flow.Result().error);
    ASSERT_TRUE(flow.Result().reviewInfo.has_value());

    const auto info = *flow.Result().reviewInfo;
    auto first = store.LaunchReviewFlow(info);
    // The token is used up by the first launch, so repeating it gives InvalidRequest, just like a
    // token the store never issued.
    auto again = store.LaunchReviewFlow(info);
    auto forged = store.LaunchReviewFlow({"not-a-flow"});
    Engine::MainThreadQueue::Drain();
    EXPECT_EQ(Code::NoError, first.Result());
    EXPECT_EQ(Code::InvalidRequest, again.Result());
    EXPECT_EQ(Code::InvalidRequest, forged.Result());
}

TEST_F(StoreReviewClientTest, TheInstalledClientIsTheLocalOneUnlessAScopeReplacesIt) {
    StoreReviewClient& local = StoreReviewClient::Current();
    EXPECT_NE(nullptr, dynamic_cast<LocalStoreReviewClient*>(&local));
    {
        Clients::RecordingStoreReviewClient recording;
        // Declared after the client it installs, so the scope ends first and never refers to a
        // destroyed client.
        StoreReviewClient::Scope scope(recording);
        EXPECT_EQ(&recording, &StoreReviewClient::Current());
    }
    EXPECT_EQ(&local, &StoreReviewClient::Current());
}

}  // namespace
