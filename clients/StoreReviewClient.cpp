/*
 * Holds the process-wide choice of store-review client: Current returns the installed pointer, or
 * the local backend while that pointer is null. Install and Scope change only the pointer and take
 * no ownership.
 */
#include "clients/StoreReviewClient.h"

#include "clients/StoreReviewClients.h"

namespace Clients {

namespace {
StoreReviewClient* installed = nullptr;

StoreReviewClient& Local() {
    // Built on the first call that needs the fallback, then shared by later ones until the program
    // exits.
    static LocalStoreReviewClient local;
    return local;
}
}  // namespace

std::string_view StoreReviewClient::ToString(ErrorCode code) {
    switch (code) {
        case ErrorCode::NoError:
            return "NoError";
        case ErrorCode::StoreNotFound:
            return "StoreNotFound";
        case ErrorCode::ServiceUnavailable:
            return "ServiceUnavailable";
        case ErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ErrorCode::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

StoreReviewClient& StoreReviewClient::Current() {
    return installed ? *installed : Local();
}

void StoreReviewClient::Install(StoreReviewClient* client) {
    installed = client;
}

// previous_ may be null, in which case the destructor brings the local backend back. Nested scopes
// must end in reverse order.
StoreReviewClient::Scope::Scope(StoreReviewClient& client) : previous_(installed) {
    installed = &client;
}

StoreReviewClient::Scope::~Scope() {
    installed = previous_;
}

}  // namespace Clients
