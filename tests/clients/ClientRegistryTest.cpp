/*
 * Nested scopes each install their own clients and give the previous ones back when they end, and
 * asking for a client installed as null throws std::logic_error.
 */
#include <gtest/gtest.h>

#include "clients/ClientRegistry.h"
#include "clients/RecordingAnalyticsClient.h"

using namespace Clients;

TEST(ClientRegistry, AScopeInstallsItsClientsAndPutsBackThePreviousOnes) {
    RecordingAnalyticsClient outer, inner;
    ClientRegistry::Scope a({&outer, nullptr, nullptr});
    {
        ClientRegistry::Scope b({&inner, nullptr, nullptr});
        EXPECT_EQ(&ClientRegistry::Analytics(), &inner);
        EXPECT_THROW(ClientRegistry::SocialNetwork(), std::logic_error);
    }
    EXPECT_EQ(&ClientRegistry::Analytics(), &outer);
}
