/*
 * Keeps one process-wide set of borrowed client pointers and hands them out as references. Install
 * and Scope replace the whole set, so a null member removes that client, and the accessors go
 * through Need, which turns null into an exception.
 */
#include "clients/ClientRegistry.h"

#include <stdexcept>

namespace Clients {

namespace {
ClientRegistry::Set installed;  // main thread only

template <typename T>
T& Need(T* client, const char* what) {
    if (!client) throw std::logic_error(std::string("no ") + what + " client is installed");
    return *client;
}
}  // namespace

void ClientRegistry::Install(const Set& clients) { installed = clients; }
// One installed client is enough for true, so an accessor for another client can still throw.
bool ClientRegistry::Installed() { return installed.analytics || installed.gameAnalytics || installed.socialNetwork; }
IAnalyticsClient& ClientRegistry::Analytics() { return Need(installed.analytics, "analytics"); }
IGameAnalyticsClient& ClientRegistry::GameAnalytics() { return Need(installed.gameAnalytics, "game-analytics"); }
ISocialNetworkClient& ClientRegistry::SocialNetwork() { return Need(installed.socialNetwork, "social-network"); }

// previous_ copies the set before it is overwritten; nested scopes must end in reverse order to
// restore it properly.
ClientRegistry::Scope::Scope(const Set& clients) : previous_(installed) { installed = clients; }
ClientRegistry::Scope::~Scope() { installed = previous_; }

}  // namespace Clients
