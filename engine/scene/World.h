// The world: owns the scene's game objects and runs the frame loop. One frame, in order:
//   1. input poll, main-thread queue (background completions)
//   2. time advances (FrameTiming: scaled step, number of fixed steps)
//   3. each fixed step: FixedUpdate, fixed-step awaiters, fixed-step tweens, systems'
//      FixedStep (animation in physics mode, physics, trigger callbacks)
//   4. Start of components that have not started
//   5. Update, then per-frame awaiters, routines, per-frame tweens
//   6. animation      7. LateUpdate      8. render
//   9. end-of-frame awaiters      10. deferred destruction
// (FramePhases.h names these phases; each is timed.) Within a phase the world's systems
// run in their declared order, the list in SystemOrder.h. Everything runs on the main thread. The
// world last made is the current one (the engine's facades — Time, Physics, Resources — read it).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/async/TaskScheduler.h"
#include "engine/async/TweenManager.h"
#include "engine/scene/Clock.h"
#include "engine/scene/FramePhases.h"
#include "engine/scene/FrameTiming.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RoutineRunner.h"
#include "engine/scene/WorldSystem.h"

namespace Engine {

enum class ClockKind { Real, Virtual };

struct WorldOptions {
    ClockKind clock = ClockKind::Virtual;
    double virtualStep = 1.0 / 60.0;  // real seconds per frame on the virtual clock
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // --- objects ---
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Destroys at the end of the frame (a game object with its children).
    void Destroy(Object& object);
    // Destroys now: the last hooks run and references read null at once; the memory
    // itself goes at the frame's end, as a caller up the stack may still be inside it.
    void DestroyImmediate(Object& object);
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    // Between levels: gives the world's own lists room for half again the most they ever
    // held at once and fills the recycling pool ahead likewise (RecyclingPool::FillAhead),
    // so that playing on reaches the heap only where it goes beyond everything seen before.
    void ReserveAhead();
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // While a guard lives, added components wait for Awake; the template loader builds a
    // whole tree and then calls Activate on its root.
    class ActivationGuard {
    public:
        explicit ActivationGuard(World& w) : world_(w) { ++world_.deferActivation_; }
        ~ActivationGuard() { --world_.deferActivation_; }
        ActivationGuard(const ActivationGuard&) = delete;
        ActivationGuard& operator=(const ActivationGuard&) = delete;

    private:
        World& world_;
    };
    // Runs Awake / OnEnable / OnDisable as the tree's activity now says.
    void Activate(GameObject& root) { RefreshActivation(root); }

    // --- frames ---
    void Step();
    void StepFrames(int frames);
    // Steps until `done` holds, at most maxFrames; tells whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames);

    // --- time ---
    TimeSettings& timeSettings() { return settings_; }
    const TimeState& timeState() const { return timeState_; }
    const FrameTiming& frameTiming() const { return frame_; }
    long long frameCount() const { return frameCount_; }
    bool inFixedTimeStep() const { return tasks_.clock().inFixedStep; }
    // Real seconds that the current fixed step stands for (the real time since the
    // previous frame that had fixed steps, shared among this frame's steps).
    double fixedUnscaledDeltaTime() const { return fixedUnscaledDelta_; }
    Clock& clock() { return *clock_; }
    // Puts another clock in place (a recording or a replay wraps or replaces the frame
    // clock) and hands back the one it replaces. Null is refused.
    std::unique_ptr<Clock> ReplaceClock(std::unique_ptr<Clock> clock);

    // --- application ---
    void SetApplicationPaused(bool paused);
    // The real time that passes until the next Step is not counted: for a host that stops
    // stepping while the application is hidden, so no game time passes meanwhile.
    void SkipRealTime();
    bool applicationPaused() const { return paused_; }

    // --- facilities ---
    TaskScheduler& Tasks() { return tasks_; }
    RoutineRunner& Routines() { return routines_; }
    TweenManager& Tweens() { return tweens_; }

    // How long each phase of the last frame took, and the sums over every frame so far.
    const FramePhaseTimes& lastFramePhases() const { return lastPhases_; }
    const FramePhaseTimes& totalPhases() const { return totalPhases_; }

    template <typename T>
    T* FindSystem() const {
        for (auto& entry : systems_)
            if (auto* t = dynamic_cast<T*>(entry.system.get())) return t;
        return nullptr;
    }
    // The system of type T, made (with the world) on first use, in its place in the frame.
    template <typename T>
    T& System() {
        if (auto* t = FindSystem<T>()) return *t;
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        InsertSystem(T::place, std::move(owned));
        return ref;
    }
    // A system made by the host, put in its place (after any already there).
    template <typename T>
    void AddSystem(std::unique_ptr<T> system) {
        InsertSystem(T::place, std::move(system));
    }
    // The systems' places, in the order their hooks run.
    std::vector<SystemPlace> SystemPlaces() const;

    // --- engine internals ---
    void OnComponentAdded(Component& component);
    void OnHierarchyChanged(GameObject& go) { RefreshActivation(go); }
    void RefreshActivation(GameObject& root);

private:
    void RefreshComponent(Component& c);
    void RunFixedStep();
    void RunStarts();
    // Calls `hook` on every running component in list order, save those known to have
    // nothing in it.
    template <typename F>
    void ForEachActiveComponent(FrameHook hook, F&& call);
    friend class Component;
    void QuietHook(const Component& c, FrameHook hook);
    void InsertSystem(SystemPlace place, std::unique_ptr<WorldSystem> system);
    // In order, by key: a hook may make a system (World::System<T>) while we walk them; one
    // placed after the running one runs in this pass, one placed before it from the next.
    template <typename F>
    void ForEachSystem(F&& call) {
        std::uint64_t next = 0;
        for (;;) {
            auto it = std::find_if(systems_.begin(), systems_.end(),
                                   [&](const SystemEntry& e) { return e.key >= next; });
            if (it == systems_.end()) return;
            next = it->key + 1;
            call(*it->system);
        }
    }
    void DestroyPending();
    void DestroyObjectNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void CollectSubtree(GameObject& root, PooledVector<GameObject*>& out);
    void RemoveGoneObjects();
    // The component list: each component knows its slot, so taking one out is a write.
    void AddToComponentList(Component& c);
    void RemoveFromComponentList(Component& c);
    void CompactComponentList();  // drops the null slots, renumbering the rest

    WorldOptions options_;
    std::unique_ptr<Clock> clock_;
    TimeSettings settings_;
    TimeState timeState_;
    FrameTiming frame_;
    long long frameCount_ = 0;
    double fixedUnscaledDelta_ = 0;
    bool paused_ = false;
    bool stepping_ = false;  // inside Step(); a nested Step is refused

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; null where destroyed
    // Beside each slot of components_: the FrameHook bits of the hooks its component has
    // nothing in (read without reaching the component itself).
    std::vector<std::uint8_t> quietHooks_;
    std::size_t firstComponentGap_ = 0;  // the first null slot; the size when there is none
    bool startsWaiting_ = false;         // a component was enabled since the last Start pass
    std::vector<Object*> pendingDestroy_;
    std::vector<Object*> destroying_;  // the batch DestroyPending works through, kept for its room
    std::vector<std::unique_ptr<Component>> graveyard_;  // destroyed components, freed at frame end
    std::vector<std::unique_ptr<GameObject>> objectGraveyard_;  // destroyed objects, likewise
    // The most each list above held at once (at a frame's end, before destruction).
    struct ListHighs {
        std::size_t objects = 0, components = 0, pending = 0, graveyard = 0, objectGraveyard = 0;
    } highs_;
    bool objectsGone_ = false;
    int deferActivation_ = 0;

    TaskScheduler tasks_;
    RoutineRunner routines_;
    TweenManager tweens_;
    // Sorted by key: the place in the frame, then the order of adding.
    struct SystemEntry {
        std::uint64_t key;
        std::unique_ptr<WorldSystem> system;
    };
    std::vector<SystemEntry> systems_;
    std::uint32_t systemsAdded_ = 0;
    FramePhaseTimes lastPhases_;
    FramePhaseTimes totalPhases_;
    World* previous_ = nullptr;
};

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto& go : objects_)
        if (includeInactive || go->activeInHierarchy())
            if (auto* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& go : objects_)
        if (includeInactive || go->activeInHierarchy())
            for (auto* t : go->GetComponents<T>()) out.push_back(t);
    return out;
}

// Free functions in the engine's usual spelling.
inline void Destroy(Object& object) {
    World::Current().Destroy(object);
}
inline void DestroyImmediate(Object& object) {
    World::Current().DestroyImmediate(object);
}

}  // namespace Engine
