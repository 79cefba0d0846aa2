/*
 * Records initialisation, design events and tracking requests as JSON lines, and answers each
 * tracking request with the value fixed at construction. The answer goes through the main-thread
 * queue, so the listener hears it after the request has returned.
 */
#include "clients/LocalGameAnalyticsClient.h"

#include "engine/core/MainThreadQueue.h"

namespace Clients {
namespace {

std::string_view AnswerName(IGameAnalyticsClient::TrackingAnswer answer) {
    using A = IGameAnalyticsClient::TrackingAnswer;
    switch (answer) {
        case A::NotDetermined:
            return "not_determined";
        case A::Restricted:
            return "restricted";
        case A::Denied:
            return "denied";
        case A::Authorized:
            return "authorized";
    }
    return "unknown";
}

}  // namespace

LocalGameAnalyticsClient::LocalGameAnalyticsClient(std::shared_ptr<JsonLinesRecorder> recorder,
                                                   TrackingAnswer trackingAnswer)
    : recorder_(std::move(recorder)), trackingAnswer_(trackingAnswer) {}

// Takes effect at once, with no completion to wait for. A repeated call records another line, and
// SendDesignEvent does not check the flag.
void LocalGameAnalyticsClient::Initialize() {
    initialized_ = true;
    recorder_->Append({{"kind", "game_analytics_init"}});
}

void LocalGameAnalyticsClient::SendDesignEvent(std::string_view eventName) {
    recorder_->Append({{"kind", "design"}, {"name", eventName}});
}

void LocalGameAnalyticsClient::RequestTrackingAuthorization(
    TrackingAuthorizationListener& listener) {
    // Recorded at the time of the request, so the line exists even if the listener is gone before
    // delivery.
    recorder_->Append(
        {{"kind", "tracking_authorization"}, {"answer", AnswerName(trackingAnswer_)}});
    // The raw pointer is used only after the lifetime check. The closure does not capture this
    // client, so the answer does not depend on it staying alive.
    Engine::MainThreadQueue::Post(
        [alive = listener.ListenerLifetime(), target = &listener, answer = trackingAnswer_] {
            if (alive.expired()) return;
            Deliver(*target, answer);
        });
}

}  // namespace Clients
