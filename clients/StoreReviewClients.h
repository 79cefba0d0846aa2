// The store-review backends: the local one that ships (every flow is granted and every
// launch succeeds, answered on the next frame), and a recording test double that fails
// with chosen error codes and lists the calls it got.
#pragma once

#include <string>
#include <vector>

#include "clients/StoreReviewClient.h"

namespace Clients {

class LocalStoreReviewClient final : public StoreReviewClient {
public:
    Request<FlowResult> RequestReviewFlow() override;
    Request<ErrorCode> LaunchReviewFlow(const ReviewInfo& info) override;

private:
    int nextFlow_ = 1;
    std::vector<std::string> liveFlows_;  // tokens handed out and not yet launched
};

class RecordingStoreReviewClient final : public StoreReviewClient {
public:
    // NoError lets that step succeed.
    void SetRequestError(ErrorCode code) { requestError_ = code; }
    void SetLaunchError(ErrorCode code) { launchError_ = code; }

    Request<FlowResult> RequestReviewFlow() override;
    Request<ErrorCode> LaunchReviewFlow(const ReviewInfo& info) override;

    // "request", "launch <token>", in call order.
    const std::vector<std::string>& Calls() const { return calls_; }

private:
    ErrorCode requestError_ = ErrorCode::ServiceUnavailable;
    ErrorCode launchError_ = ErrorCode::NoError;
    std::vector<std::string> calls_;
};

}  // namespace Clients
