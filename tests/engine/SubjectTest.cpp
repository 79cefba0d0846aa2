/*
 * Checks who hears a stream's values and for how long. A subscription lasts as long as its handle,
 * unless it is disposed of or handed to an owner, which may be a plain SubscriptionOwner or a
 * component. Subscribers append to lists or counters of the test, so the order and number of calls
 * can be compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/ReactiveProperty.h"
#include "engine/events/Subject.h"
#include "support/WorldFixture.h"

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
    // Declared ahead of the first subscriber, whose callback refers to both handles.
    Subscription second;
    Subscription late;
    auto first = s.Subscribe([&] {
        calls.push_back(1);
        second.Dispose();
        // The check keeps the second notification from subscribing again.
        if (!late.Active()) late = s.Subscribe([&] { calls.push_back(3); });
    });
    second = s.Subscribe([&] { calls.push_back(2); });
    s.OnNext();
    s.OnNext();
    // In the first round the first subscriber removes the second before its turn, and the one it
    // adds is not called yet; the second round gives 1 and 3.
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));
}

TEST(Subject, OwnerEndsAdoptedSubscriptions) {
    Subject<int> s;
    int n = 0;
    SubscriptionOwner owner;
    // Without an owner the temporary handle would die at the end of this statement and end the
    // subscription with it.
    s.Subscribe([&](int) { ++n; }).AddTo(owner);
    s.OnNext(1);
    owner.DisposeOwnedSubscriptions();
    s.OnNext(2);
    EXPECT_EQ(n, 1);
}

// A screen that lives for the whole game subscribes to each level's streams: the
// subscriptions of levels that are gone must not pile up in it.
TEST(Subject, ALongLivedOwnerLetsGoOfSubscriptionsWhoseStreamIsGone) {
    SubscriptionOwner owner;
    Subject<> lasting;
    int lastingCalls = 0;
    lasting.Subscribe([&] { ++lastingCalls; }).AddTo(owner);
    ReactiveProperty<float> lastingValue(0.0f);
    lastingValue.Subscribe([](float) {}).AddTo(owner);
    Subscription disposed = lasting.Subscribe([] {});
    disposed.Dispose();
    disposed.AddTo(owner);
    for (int level = 0; level < 1000; ++level) {
        Subject<> started, ended;
        int calls = 0;
        started.Subscribe([&] { ++calls; }).AddTo(owner);
        ended.Subscribe([&] { ++calls; }).AddTo(owner);
        started.OnNext();
        ended.OnNext();
        EXPECT_EQ(calls, 2);
    }
    // The loop hands over 2000 subscriptions. An upper bound instead of an exact count leaves room
    // for dead ones to be cleared in batches.
    EXPECT_LE(owner.OwnedCount(), 32u);
    // The live ones are kept and still end with the owner.
    lasting.OnNext();
    EXPECT_EQ(lastingCalls, 1);
    EXPECT_EQ(lasting.SubscriberCount(), 1u);
    owner.DisposeOwnedSubscriptions();
    lasting.OnNext();
    EXPECT_EQ(lastingCalls, 1);
    EXPECT_EQ(owner.OwnedCount(), 0u);
}

class SubjectOwnerTest : public Testing::WorldFixture {};
class Listener : public Component {};

TEST_F(SubjectOwnerTest, ASubscriptionAddedToAComponentLastsUntilItIsDestroyedAtTheFramesEnd) {
    Subject<int> s;
    std::vector<std::string> calls;
    auto listen = [&](Component& owner, std::string name) {
        // The name is captured by value because the parameter is gone once this helper returns,
        // while the callback lives on.
        s.Subscribe([&calls, name](int v) {
             calls.push_back(name + std::to_string(v));
         }).AddTo(owner);
    };
    auto& onObject = Create("object").AddComponent<Listener>();
    auto& alone = Create("alone").AddComponent<Listener>();
    auto& hidden = Create("hidden").AddComponent<Listener>();
    listen(onObject, "object");
    listen(alone, "alone");
    listen(hidden, "hidden");
    Destroy(onObject.gameObject());
    Destroy(alone);
    hidden.gameObject().SetActive(false);  // deactivation ends nothing
    // Destruction waits for the frame's end, so all three still hear 1; after the frame only the
    // hidden one hears 2.
    s.OnNext(1);
    Frames(1);
    s.OnNext(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"object1", "alone1", "hidden1", "hidden2"}));
    EXPECT_EQ(s.SubscriberCount(), 1u);
}

TEST(ReactiveProperty, HandsCurrentValueToNewSubscriberAndNotifiesOnlyOnChange) {
    ReactiveProperty<float> p(2.f);
    std::vector<float> seen;
    auto sub = p.Subscribe([&](float v) { seen.push_back(v); });
    // Setting the value it already has is silent, so the 2 seen below comes from subscribing
    // alone.
    p.SetValue(2.f);
    p.SetValue(3.f);
    p.SetValue(3.f);
    EXPECT_EQ(seen, (std::vector<float>{2.f, 3.f}));
}
