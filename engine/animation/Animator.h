// The animator: plays the states of an animator controller on its object, one layer.
// Time runs in seconds of the chosen clock times `speed`; a state's normalised time is
// seconds played / its length, and keeps counting past 1 (the integer part is the number
// of completed passes; a state that does not loop and has no next state stays on its end).
//
// Events: each event fires once per pass of its time, in time order, including every pass
// a single step crosses (a looping state wrapping, a short state and a long frame). The
// range covered by a step includes its start only when the state has just begun, so an
// event at time 0 fires once on entry. Play(state, 0, 0) starts a fresh pass. When an
// event changes the state or disables the animator, the rest of that step is not played
// (the time stays at that event's). An operation that throws is logged and the step goes
// on. A disabled animator (or one on an inactive object) neither advances nor fires, and
// keeps its state and time for when it is enabled again.
//
// Play and CrossFade act at once on what GetCurrentAnimatorStateInfo reports. During a
// cross-fade the current state is still the source; the target becomes current when the
// transition has run its duration (a fraction of the source state's length). Both states
// advance and fire their events during the transition.
//
// Driven by the world's AnimationSystem: Normal and UnscaledTime after Update (scaled or
// real frame time), AnimatePhysics in each fixed step.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorController.h"
#include "engine/scene/Component.h"

namespace Engine {

class AnimationSystem;

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

// What an animator's layer is playing.
struct AnimatorStateInfo {
    std::string name;         // empty when nothing plays
    int shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;         // seconds
    bool loop = false;
    float speed = 1;

    bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Starts the controller's default state from time 0 (nothing plays without one).
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    // Plays `state` from its start, unless it is already the current state (then it
    // carries on). An unknown state logs a warning and changes nothing.
    void Play(std::string_view state);
    // Plays `state` from `normalizedTime` (0 restarts it, even when current); layer -1
    // or 0. Other layers throw Engine::Exception.
    void Play(std::string_view state, int layer, float normalizedTime);
    void Play(int stateNameHash, int layer, float normalizedTime);
    // Blends into `state` over normalizedTransitionDuration × the current state's length.
    // Nothing happens when `state` is already current and no transition runs, or is
    // already the target of the running one. A duration <= 0 acts as Play from 0.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The target of a running cross-fade (empty name when none runs).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    float speed() const { return speed_; }
    // Finite and >= 0; throws Engine::Exception otherwise.
    void SetSpeed(float speed);
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    static int StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }

    // Advances by `seconds` of its clock (before speed) and fires the events passed.
    // Called by AnimationSystem; tests may call it directly.
    void Advance(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        double seconds = 0;  // played so far in this state
        bool fresh = true;   // the next step's range includes its start
    };
    struct Transition {
        Playing target;
        double duration = 0;  // seconds
        double elapsed = 0;
    };

    int CheckedState(std::string_view state) const;
    void CheckLayer(int layer) const;
    void Enter(int state, float normalizedTime);
    AnimatorStateInfo Info(const Playing& p) const;
    // Moves `p` on by `delta` seconds, firing events; false when the step was cut short
    // (state changed, animator disabled or destroyed).
    bool Step(Playing& p, double delta, bool follow);
    bool FireRange(const AnimatorController::State& s, Playing* p, double from, double to, bool includeFrom);

    std::shared_ptr<const AnimatorController> controller_;
    Playing current_;
    std::unique_ptr<Transition> transition_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    unsigned generation_ = 0;  // bumped by every Play, CrossFade and controller change
    AnimationSystem* system_ = nullptr;
};

}  // namespace Engine
