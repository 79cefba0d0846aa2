/*
 * Delivers named animation events to the components of a game object and checks who is called,
 * with what argument, and what is logged. Most tests call AnimationEvents::Invoke directly and use
 * its return value, the number of receivers called; the last one lets an Animator fire the event
 * while frames run. Handlers must be registered per type before an event can reach them: the
 * fixture does this for Puppet, and tests with types of their own register those first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "AnimationTestSupport.h"
#include "support/WorldFixture.h"

using Engine::AnimationEventArgument;
using Engine::AnimationEvents;
using Testing::Puppet;

namespace {

class AnimationEventsTest : public Testing::WorldFixture {
protected:
    // The fixture is built anew for each test, so the same registrations are repeated within one
    // process, and repeating them must not add a second call per event.
    AnimationEventsTest() { Puppet::RegisterEvents(); }
};

// A type that answers through its base's registration.
class BigPuppet : public Puppet {};

// Another type answering "Shot" on the same object.
class Gun : public Engine::Component {
public:
    int shots = 0;
    void Fire() { ++shots; }
};

}  // namespace

TEST_F(AnimationEventsTest, ArgumentsReachTheOperationInItsOwnType) {
    struct Case {
        const char* function;
        AnimationEventArgument argument;
        const char* received;  // null: not called, an error logged
    };
    // The variant's type is what counts: an int is accepted for a float parameter, but a float is
    // refused for an int even though it could be truncated. An empty argument becomes 0, false or
    // the like.
    const Case cases[] = {
        {"Speed", 0.5f, "0.500000"},
        {"Speed", 2, "2.000000"},  // whole numbers widen to float
        {"Speed", {}, "0.000000"},  // no argument: the zero value
        {"Count", 7, "7"},
        {"Say", std::string("hi"), "hi"},
        {"Flag", true, "true"},
        {"Flag", {}, "false"},
        {"Shot", 3.0f, ""},  // an operation without a parameter ignores the argument
        {"Count", 1.5f, nullptr},
        {"Say", 4, nullptr},
        {"Flag", std::string("yes"), nullptr},
    };
    auto& puppet = Create("enemy").AddComponent<Puppet>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " with argument kind " << c.argument.index());
        // Clearing both records keeps a call or an error from an earlier row from satisfying the
        // checks of this one.
        puppet.calls.clear();
        log().Clear();
        const int called = AnimationEvents::Invoke(puppet.gameObject(), c.function, c.argument);
        if (c.received) {
            ASSERT_EQ(called, 1);
            ASSERT_EQ(puppet.calls.size(), 1u);
            EXPECT_EQ(puppet.calls[0].argument, c.received);
        } else {
            EXPECT_TRUE(puppet.calls.empty());
            EXPECT_TRUE(log().Contains(Engine::LogType::Error, "does not fit"));
        }
    }
}

TEST_F(AnimationEventsTest, EveryAnsweringComponentOnTheObjectIsCalledEnabledOrNot) {
    AnimationEvents::Register<Gun>("Shot", &Gun::Fire);
    auto& go = Create("enemy");
    auto& big = go.AddComponent<BigPuppet>();
    auto& gun = go.AddComponent<Gun>();
    gun.SetEnabled(false);
    Create("bystander").AddComponent<Puppet>();

    // The two receivers are the BigPuppet and the disabled Gun. The Puppet on "bystander" also
    // answers "Shot", so delivery that left the object would give 3.
    EXPECT_EQ(AnimationEvents::Invoke(go, "Shot", {}), 2);
    EXPECT_EQ(big.CountOf("Shot"), 1);
    EXPECT_EQ(gun.shots, 1);
    EXPECT_TRUE(AnimationEvents::IsRegistered<Gun>("Shot"));
    EXPECT_FALSE(AnimationEvents::IsRegistered<BigPuppet>("Shot"));  // it answers through Puppet
}

TEST_F(AnimationEventsTest, AnObjectWithManyComponentsHasEachCalledOnceInOrder) {
    // More components than are kept on the stack while an event is delivered.
    for (int count : {1, 16, 17, 40}) {
        SCOPED_TRACE(count);
        // Each pass makes a new object, so puppets from earlier passes must not add to the count
        // even though the name is the same.
        auto& go = Create("crowd");
        std::vector<Puppet*> puppets;
        for (int i = 0; i < count; ++i) puppets.push_back(&go.AddComponent<Puppet>());
        // All receivers get the same string. If the first one were handed it by move, the later
        // ones would record an empty text.
        EXPECT_EQ(AnimationEvents::Invoke(go, "Say", std::string("a text longer than a short one")),
                  count);
        for (Puppet* p : puppets) {
            ASSERT_EQ(p->calls.size(), 1u);
            EXPECT_EQ(p->calls[0].argument, "a text longer than a short one");
        }
    }
}

TEST_F(AnimationEventsTest, AnEventNobodyAnswersIsAWarning) {
    auto& go = Create("enemy");
    go.AddComponent<Puppet>();
    // An unanswered event is no exception: the result is 0 and the log carries the warning.
    EXPECT_EQ(AnimationEvents::Invoke(go, "Reload", {}), 0);
    EXPECT_TRUE(log().Contains(Engine::LogType::Warning, "'Reload' on 'enemy' has no receiver"));
}

TEST_F(AnimationEventsTest, AnOperationThatThrowsIsLoggedAndTheAnimatorGoesOn) {
    class Faulty : public Engine::Component {
    public:
        int calls = 0;
        void Break() {
            ++calls;
            throw std::runtime_error("bad shot");
        }
    };
    AnimationEvents::Register<Faulty>("Break", &Faulty::Break);
    auto& go = Create("enemy");
    auto& faulty = go.AddComponent<Faulty>();
    auto& animator = go.AddComponent<Engine::Animator>();
    animator.SetRuntimeAnimatorController(Engine::AnimatorController::FromJson(
        R"({"states": [{"name": "Loop", "length": 0.5, "loop": true, "events": [{"time": 0.5, "function": "Break"}]}]})",
        "faulty"));
    // The event lies exactly at the end of the 0.5 s loop, so 1.1 s passes it at 0.5 and 1.0,
    // giving two calls. The second call shows that the first throw did not stop playback.
    Frames(FramesFor(1.1));
    EXPECT_EQ(faulty.calls, 2);
    EXPECT_TRUE(log().Contains(Engine::LogType::Exception, "bad shot"));
    // Normalized time counts passes: 1.1 / 0.5 = 2.2. The slack of 0.05 passes equals 0.025 s of
    // play, room for the time being made of whole frames.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.2f, 0.05f);
}
