// The base of every component: a piece of behaviour or data attached to a game object.
// The frame loop calls the hooks below; each is optional. Lifecycle, in order:
//   Awake      once, when the object is first active (during Instantiate, before it returns)
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the component's first Update
//   FixedUpdate / Update / LateUpdate   while active and enabled
//   OnDisable  each time it stops being active and enabled (also before destruction)
//   OnDestroy  once, when destroyed (only if Awake ran)
// Where a component is in that life is one state (below), read with state().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/events/Subscription.h"
#include "engine/scene/Object.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
class World;
class Routine;
class RoutineHandle;

// A component's place in its life. The world makes every transition, each with its hook:
//   Created  -> Asleep     Awake, when its object is first active in the hierarchy
//   Asleep   -> Enabled    OnEnable, once active and enabled
//   Enabled  -> Running    Start, before its first Update
//   Enabled  -> Asleep     OnDisable, before it ever started
//   Running  -> Stopped    OnDisable
//   Stopped  -> Running    OnEnable (Start does not run again)
//   any      -> Destroyed  OnDisable first if enabled, then OnDestroy if it was awake
enum class ComponentState : std::uint8_t {
    Created,    // attached; its object has not yet been active
    Asleep,     // awake, not enabled, never started
    Enabled,    // enabled and active, waiting for Start
    Running,    // started, enabled and active: the frame's hooks reach it
    Stopped,    // started once, now disabled or inactive
    Destroyed,  // gone from its object; the memory goes with its object or at frame end
};

// The hooks the frame loop calls on every running component, as bits.
enum class FrameHook : std::uint8_t { Update = 1, FixedUpdate = 2, LateUpdate = 4 };

class Component : public Object, public SubscriptionOwner {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const {
        return state_ == ComponentState::Enabled || state_ == ComponentState::Running;
    }
    ComponentState state() const { return state_; }

    bool CompareTag(const std::string& tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Stepped routines run once per frame after Update; the first step runs inside this
    // call. They stop for good when this object is destroyed or deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Hooks, called by the frame loop (Update, FixedUpdate and LateUpdate below).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    // The hooks of every frame (or fixed step) while running. Most components have none of
    // their own: the base's version, reached only then, tells the world, which leaves the
    // component out of that pass from then on. Private, so that no override calls them.
    virtual void Update() { QuietHook(FrameHook::Update); }
    virtual void FixedUpdate() { QuietHook(FrameHook::FixedUpdate); }
    virtual void LateUpdate() { QuietHook(FrameHook::LateUpdate); }
    void QuietHook(FrameHook hook);
    // The world's transitions (see ComponentState).
    bool awake() const {
        return state_ != ComponentState::Created && state_ != ComponentState::Destroyed;
    }
    bool started() const {
        return state_ == ComponentState::Running || state_ == ComponentState::Stopped;
    }
    bool destroyed() const { return state_ == ComponentState::Destroyed; }
    void MarkAwake() { state_ = ComponentState::Asleep; }
    void MarkEnabled(bool enabled);
    void MarkStarted() { state_ = ComponentState::Running; }
    void MarkDestroyed() { state_ = ComponentState::Destroyed; }

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;  // what the component asks for; its state says what holds
    ComponentState state_ = ComponentState::Created;
    int typeRow_ = -1;           // the concrete type's row for look-ups, set on joining an object
    std::size_t worldSlot_ = 0;  // where the world's component list holds it
};

}  // namespace Engine

#include "engine/scene/GameObject.h"

namespace Engine {

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace Engine
