/*
 * Checks when the listener initializes its analytics client: in the first frame on Android, but on
 * the iPhone only once the tracking request has been answered. Each test sets the platform, adds
 * the component to the fixture's world and runs a frame, then compares the ordered call list kept
 * by the recording client. That client also holds the request open, so a test decides when and how
 * it is answered.
 */
#include "analytics/GameAnalyticsATTListener.h"

#include <gmock/gmock.h>

#include "clients/RecordingGameAnalyticsClient.h"
#include "engine/core/Application.h"
#include "support/WorldFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Answer = Clients::IGameAnalyticsClient::TrackingAnswer;
using Vortil::GameAnalyticsATTListener;

class GameAnalyticsATTListenerTest : public Testing::WorldFixture {
protected:
    Clients::RecordingGameAnalyticsClient client;
};

TEST_F(GameAnalyticsATTListenerTest, OffTheIPhoneTheClientStartsAtOnce) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    Create("Analytics").AddComponent<GameAnalyticsATTListener>(client);
    EXPECT_THAT(client.Calls(), IsEmpty());  // nothing before the component starts
    Frames(1);
    EXPECT_THAT(client.Calls(), ElementsAre("initialize"));
}

TEST_F(GameAnalyticsATTListenerTest, OnTheIPhoneTheClientStartsAfterAnyAnswer) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::IPhonePlayer);
    for (Answer answer :
         {Answer::NotDetermined, Answer::Restricted, Answer::Denied, Answer::Authorized}) {
        // A new client for each answer starts with an empty call list, so the exact lists below
        // hold in every round.
        Clients::RecordingGameAnalyticsClient asked;
        Create("Analytics").AddComponent<GameAnalyticsATTListener>(asked);
        Frames(1);
        EXPECT_THAT(asked.Calls(), ElementsAre("request tracking"));
        EXPECT_FALSE(asked.IsInitialized());
        // True means the listener was still there to take the answer.
        ASSERT_TRUE(asked.Answer(answer));
        EXPECT_THAT(asked.Calls(), ElementsAre("request tracking", "initialize"));
    }
}

TEST_F(GameAnalyticsATTListenerTest, AnAnswerAfterTheListenerIsDestroyedGoesNowhere) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::IPhonePlayer);
    Engine::GameObject& go = Create("Analytics");
    go.AddComponent<GameAnalyticsATTListener>(client);
    Frames(1);
    world().Destroy(go);
    // The answer comes a frame after the destroy, and must neither reach the listener nor
    // initialize the client.
    Frames(1);
    EXPECT_FALSE(client.Answer(Answer::Authorized));
    EXPECT_THAT(client.Calls(), ElementsAre("request tracking"));
}

}  // namespace
