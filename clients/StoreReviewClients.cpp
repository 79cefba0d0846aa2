#include "clients/StoreReviewClients.h"

#include <algorithm>

#include "engine/core/MainThreadQueue.h"

namespace Clients {

namespace {
// Answers come from the main-thread queue, so a caller sees them from the next frame on,
// as it would from the store.
template <typename T>
StoreReviewClient::Request<T> AnswerLater(T result) {
    StoreReviewClient::Request<T> request;
    Engine::MainThreadQueue::Post(
        [request, result = std::move(result)]() mutable { request.Complete(std::move(result)); });
    return request;
}
}  // namespace

StoreReviewClient::Request<StoreReviewClient::FlowResult>
LocalStoreReviewClient::RequestReviewFlow() {
    ReviewInfo info{"flow-" + std::to_string(nextFlow_++)};
    liveFlows_.push_back(info.token);
    return AnswerLater(FlowResult{ErrorCode::NoError, std::move(info)});
}

StoreReviewClient::Request<StoreReviewClient::ErrorCode> LocalStoreReviewClient::LaunchReviewFlow(
    const ReviewInfo& info) {
    // A flow is good for one launch.
    auto it = std::find(liveFlows_.begin(), liveFlows_.end(), info.token);
    if (it == liveFlows_.end()) return AnswerLater(ErrorCode::InvalidRequest);
    liveFlows_.erase(it);
    return AnswerLater(ErrorCode::NoError);
}

StoreReviewClient::Request<StoreReviewClient::FlowResult>
RecordingStoreReviewClient::RequestReviewFlow() {
    calls_.push_back("request");
    if (requestError_ != ErrorCode::NoError)
        return AnswerLater(FlowResult{requestError_, std::nullopt});
    return AnswerLater(FlowResult{ErrorCode::NoError, ReviewInfo{"recorded-flow"}});
}

StoreReviewClient::Request<StoreReviewClient::ErrorCode>
RecordingStoreReviewClient::LaunchReviewFlow(const ReviewInfo& info) {
    calls_.push_back("launch " + info.token);
    return AnswerLater(launchError_);
}

}  // namespace Clients
