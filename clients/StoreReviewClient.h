// The client of the store's in-app review: ask for a review flow, which yields review
// information or an error code, then launch the flow with that information, which yields
// an error code. Both answer on a later frame through a request object that the caller
// polls (main thread). The client to use is installed once at start-up (the local
// backend by default); tests install doubles with a Scope.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Clients {

class StoreReviewClient {
public:
    enum class ErrorCode {
        NoError,
        StoreNotFound,       // no store application on the device
        ServiceUnavailable,  // the store could not be reached
        InvalidRequest,      // the information given to a launch is not a live flow's
        InternalError,
    };

    // What a successful flow request hands to the launch: a token for one flow.
    struct ReviewInfo {
        std::string token;
    };

    // An answer still to come: done from a later frame on. Result() is meaningful once done.
    template <typename T>
    class Request {
    public:
        bool IsDone() const { return state_->done; }
        const T& Result() const { return state_->result; }
        // Used by backends.
        void Complete(T result) {
            state_->result = std::move(result);
            state_->done = true;
        }

    private:
        struct State {
            bool done = false;
            T result{};
        };
        std::shared_ptr<State> state_ = std::make_shared<State>();
    };

    struct FlowResult {
        ErrorCode error = ErrorCode::NoError;
        std::optional<ReviewInfo> reviewInfo;  // set when error is NoError
    };

    virtual ~StoreReviewClient() = default;

    virtual Request<FlowResult> RequestReviewFlow() = 0;
    virtual Request<ErrorCode> LaunchReviewFlow(const ReviewInfo& info) = 0;

    // The code's name ("NoError", "StoreNotFound", ...).
    static std::string_view ToString(ErrorCode code);

    // The installed client; the local backend when none was installed.
    static StoreReviewClient& Current();
    // The client must outlive its use; null goes back to the local backend.
    static void Install(StoreReviewClient* client);

    // Installs for as long as it lives, then puts back what was there (tests).
    class Scope {
    public:
        explicit Scope(StoreReviewClient& client);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        StoreReviewClient* previous_;
    };
};

}  // namespace Clients
