// A component that records the animation events it receives, for the animation tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Testing {

// Each handler appends one Call in order of arrival, with its argument turned into text, so tests
// compare strings whatever the parameter type was.
class Puppet : public Engine::Component {
public:
    struct Call {
        std::string op;
        std::string argument;
        float normalizedTime;  // the animator's, as the operation saw it
    };
    std::vector<Call> calls;
    // Runs after the "Switch" call has been recorded, so a test can act on the animator from
    // inside an event. It may be left empty.
    std::function<void()> onSwitch;

    void Shot() { Record("Shot", ""); }
    // Registered and recorded under "Start", not the method's name; CountOf must be asked for
    // "Start".
    void Start2() { Record("Start", ""); }
    void Switch() {
        Record("Switch", "");
        if (onSwitch) onSwitch();
    }
    // std::to_string writes six decimals, so 0.5 is recorded as "0.500000".
    void Speed(float v) { Record("Speed", std::to_string(v)); }
    void Count(int v) { Record("Count", std::to_string(v)); }
    void Say(const std::string& v) { Record("Say", v); }
    void Flag(bool v) { Record("Flag", v ? "true" : "false"); }

    int CountOf(const std::string& op) const {
        int n = 0;
        for (const auto& c : calls) n += c.op == op;
        return n;
    }

    // Must run before events are invoked on a Puppet; the names given here are the ones used in
    // controller data.
    static void RegisterEvents() {
        using Engine::AnimationEvents;
        AnimationEvents::Register<Puppet>("Shot", &Puppet::Shot);
        AnimationEvents::Register<Puppet>("Start", &Puppet::Start2);
        AnimationEvents::Register<Puppet>("Switch", &Puppet::Switch);
        AnimationEvents::Register<Puppet>("Speed", &Puppet::Speed);
        AnimationEvents::Register<Puppet>("Count", &Puppet::Count);
        AnimationEvents::Register<Puppet>("Say", &Puppet::Say);
        AnimationEvents::Register<Puppet>("Flag", &Puppet::Flag);
    }

private:
    void Record(const char* op, std::string argument) {
        const auto* animator = GetComponent<Engine::Animator>();
        calls.push_back({op, std::move(argument),
                         animator ? animator->GetCurrentAnimatorStateInfo(0).normalizedTime : -1.0f});
    }
};

}  // namespace Testing
