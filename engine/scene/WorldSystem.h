// A facility the frame loop drives (physics, input, animation, audio, rendering): it
// hooks into the phases of a frame. Each concrete system declares its place in the frame
// (`static constexpr SystemPlace place = ...`, see SystemOrder.h); hooks run in that order.
#pragma once

#include "engine/scene/SystemOrder.h"

namespace Engine {

class GameObject;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Start of the frame, before time advances: read the pointer and the window.
    virtual void PollInput() {}
    // One fixed step, after FixedUpdate and the fixed-step tweens and awaiters:
    // animation in physics mode, then the physics step and its trigger callbacks.
    virtual void FixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    // After Update, routines and per-frame tweens.
    virtual void Animate(float deltaTime, float unscaledDeltaTime) {
        (void)deltaTime;
        (void)unscaledDeltaTime;
    }
    // After LateUpdate.
    virtual void Render() {}
    // After the end-of-frame awaiters, before deferred destruction.
    virtual void EndFrame(float unscaledDeltaTime) { (void)unscaledDeltaTime; }
    // A game object is about to be destroyed (its components still exist).
    virtual void OnDestroying(GameObject&) {}
};

}  // namespace Engine
