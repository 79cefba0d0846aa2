#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/async/ReactiveProperty.h"
#include "engine/async/Subject.h"

using namespace Engine;

TEST(Subject, CallsSubscribersInSubscriptionOrderAndStopsOnDispose) {
    Subject<int> s;
    std::vector<std::string> calls;
    auto a = s.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    auto b = s.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    s.OnNext(1);
    a.Dispose();
    s.OnNext(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Subject, SubscriptionEndsWhenHandleIsDestroyed) {
    Subject<> s;
    int n = 0;
    {
        auto sub = s.Subscribe([&] { ++n; });
        s.OnNext();
    }
    s.OnNext();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(s.SubscriberCount(), 0u);
}

TEST(Subject, SubscriberRemovedDuringNotificationIsSkippedAndAddedOneWaits) {
    Subject<> s;
    std::vector<int> calls;
    Subscription second;
    Subscription late;
    auto first = s.Subscribe([&] {
        calls.push_back(1);
        second.Dispose();
        if (!late.Active()) late = s.Subscribe([&] { calls.push_back(3); });
    });
    second = s.Subscribe([&] { calls.push_back(2); });
    s.OnNext();
    s.OnNext();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

TEST(Subject, OwnerEndsAdoptedSubscriptions) {
    Subject<int> s;
    int n = 0;
    SubscriptionOwner owner;
    s.Subscribe([&](int) { ++n; }).AddTo(owner);
    s.OnNext(1);
    owner.DisposeOwnedSubscriptions();
    s.OnNext(2);
    EXPECT_EQ(n, 1);
}

TEST(ReactiveProperty, HandsCurrentValueToNewSubscriberAndNotifiesOnlyOnChange) {
    ReactiveProperty<float> p(2.f);
    std::vector<float> seen;
    auto sub = p.Subscribe([&](float v) { seen.push_back(v); });
    p.SetValue(2.f);
    p.SetValue(3.f);
    p.SetValue(3.f);
    EXPECT_EQ(seen, (std::vector<float>{2.f, 3.f}));
}
