/*
 * Runs the store's review prompt as a coroutine in two stages: request a review flow, then launch
 * it with the info received. Failures are logged and end the routine normally, so callers learn
 * that it has finished but not how.
 */
#include "services/StoreReview.h"

#include <optional>
#include <string>
#include <utility>

#include "clients/StoreReviewClient.h"
#include "engine/core/Debug.h"

namespace Vortil {

namespace {
using Client = Clients::StoreReviewClient;

std::string NameOf(Client::ErrorCode code) {
    return std::string(Client::ToString(code));
}
}  // namespace

Engine::RoutineHandle StoreReview::RequestReview(Engine::Component& runner,
                                                 std::function<void()> onComplete) {
    return runner.StartCoroutine(CoRequestReview(std::move(onComplete)));
}

Engine::Routine StoreReview::CoRequestReview() {
    co_yield CoRequestReviewImpl();
}

// The callback is taken by value so that it lives in the coroutine while the review runs. It is
// called after a failed review too.
Engine::Routine StoreReview::CoRequestReview(std::function<void()> onComplete) {
    co_yield CoRequestReviewImpl();
    if (onComplete) onComplete();
}

Engine::Routine StoreReview::CoRequestReviewImpl() {
    // Kept across suspensions, so the client must outlive the routine.
    Client& client = Client::Current();

    // A client that throws ends the review like a failed request (no suspension is
    // allowed inside a handler, so the outcome is carried out of it).
    std::optional<Client::Request<Client::FlowResult>> request;
    try {
        request = client.RequestReviewFlow();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    if (!request) {
        co_yield nullptr;
        co_return;
    }
    while (!request->IsDone()) co_yield nullptr;

    Engine::Debug::Log("CoAndroiReview: RequestReviewFlow()");
    Client::FlowResult flow = request->Result();
    // Success without review info is treated as an error, which keeps the dereference in the
    // launch below valid.
    if (flow.error == Client::ErrorCode::NoError && !flow.reviewInfo)
        flow.error = Client::ErrorCode::InternalError;
    if (flow.error != Client::ErrorCode::NoError) {
        Engine::Debug::LogError("RequestReviewFlow Error: " + NameOf(flow.error));
        co_yield nullptr;
        co_return;
    }

    std::optional<Client::Request<Client::ErrorCode>> launch;
    try {
        launch = client.LaunchReviewFlow(*flow.reviewInfo);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    Engine::Debug::Log("CoAndroidReview: LauncheReviewFlow()");
    // Stands as the outcome when LaunchReviewFlow throws and leaves `launch` empty.
    Client::ErrorCode launchError = Client::ErrorCode::InternalError;
    if (launch) {
        while (!launch->IsDone()) co_yield nullptr;
        launchError = launch->Result();
    }
    if (launchError != Client::ErrorCode::NoError)
        Engine::Debug::LogError("LaunchReviewFlow Error: " + NameOf(launchError));
    // Logged for a successful and a failed launch alike, but not when the flow request itself
    // failed.
    Engine::Debug::Log("CoAndroidReview end : " + NameOf(launchError));
    co_yield nullptr;
}

}  // namespace Vortil
