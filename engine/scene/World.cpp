#include "engine/scene/World.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RecyclingPool.h"

namespace Engine {

namespace {
World* current = nullptr;  // the world last made; main thread only

// A hook that throws is logged and the frame goes on, as it does for every other
// component: one faulty component must not stop the game.
template <typename F>
void CallHook(Component& c, F&& hook) {
    try {
        hook(c);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogError("A component hook failed with an unknown error");
    }
}
// Ends one phase of the frame and starts the next: the phase's steady-clock time goes
// into the last frame's times and the running sums.
class PhaseTimer {
public:
    PhaseTimer(FramePhaseTimes& last, FramePhaseTimes& total) : last_(last), total_(total) {}
    void End(FramePhase phase) {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - start_).count();
        last_[phase] = seconds;
        total_[phase] += seconds;
        start_ = now;
    }

private:
    FramePhaseTimes& last_;
    FramePhaseTimes& total_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
}  // namespace

void World::InsertSystem(SystemPlace place, std::unique_ptr<WorldSystem> system) {
    const std::uint64_t key = (static_cast<std::uint64_t>(place) << 32) | systemsAdded_++;
    auto at = std::upper_bound(systems_.begin(), systems_.end(), key,
                               [](std::uint64_t k, const SystemEntry& e) { return k < e.key; });
    systems_.insert(at, SystemEntry{key, std::move(system)});
}

std::vector<SystemPlace> World::SystemPlaces() const {
    std::vector<SystemPlace> places;
    for (const auto& entry : systems_) places.push_back(static_cast<SystemPlace>(entry.key >> 32));
    return places;
}

World::World(WorldOptions options) : options_(options), previous_(current) {
    if (options_.clock == ClockKind::Virtual)
        clock_ = std::make_unique<VirtualClock>(options_.virtualStep);
    else
        clock_ = std::make_unique<RealClock>();
    routines_.SetClock(&tasks_.clock());
    current = this;
}

World::~World() {
    // Tasks first: they may hold references into the scene.
    tasks_.CancelAll();
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->transform().parent()) roots.push_back(go.get());
    for (GameObject* go : roots)
        if (!go->transform().destroyed()) DestroyObjectNow(*go);
    RemoveGoneObjects();
    objectGraveyard_.clear();
    graveyard_.clear();
    systems_.clear();
    if (current == this) current = previous_;
}

std::unique_ptr<Clock> World::ReplaceClock(std::unique_ptr<Clock> clock) {
    if (!clock) throw std::invalid_argument("ReplaceClock: the world needs a clock");
    std::swap(clock, clock_);
    return clock;
}

World& World::Current() {
    if (!current) throw std::logic_error("no world is running");
    return *current;
}

World* World::CurrentOrNull() {
    return current;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& go = *objects_.back();
    AddToComponentList(go.transform());
    if (parent) go.transform().SetParent(parent, false);
    return go;
}

void World::AddToComponentList(Component& c) {
    if (firstComponentGap_ == components_.size()) ++firstComponentGap_;
    c.worldSlot_ = components_.size();
    components_.push_back(&c);
    quietHooks_.push_back(0);
}

void World::RemoveFromComponentList(Component& c) {
    if (c.worldSlot_ < components_.size() && components_[c.worldSlot_] == &c) {
        components_[c.worldSlot_] = nullptr;
        firstComponentGap_ = std::min(firstComponentGap_, c.worldSlot_);
    }
}

void World::CompactComponentList() {
    std::size_t kept = firstComponentGap_;
    for (std::size_t i = kept; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c) continue;
        c->worldSlot_ = kept;
        quietHooks_[kept] = quietHooks_[i];
        components_[kept++] = c;
    }
    if (kept < components_.size()) {
        components_.resize(kept);
        quietHooks_.resize(kept);
    }
    firstComponentGap_ = components_.size();
}

void World::OnComponentAdded(Component& c) {
    AddToComponentList(c);
    if (deferActivation_ == 0) RefreshComponent(c);
}

void World::RefreshComponent(Component& c) {
    if (c.destroyed()) return;
    GameObject& go = c.gameObject();
    const bool active = go.activeInHierarchy() && !go.IsPendingDestroy();
    if (active && c.state() == ComponentState::Created) {
        c.MarkAwake();
        CallHook(c, [](Component& x) { x.Awake(); });
        if (c.destroyed()) return;
    }
    const bool should = active && c.enabled_ && c.awake() && !c.IsPendingDestroy();
    if (should == c.isActiveAndEnabled()) return;
    c.MarkEnabled(should);
    if (c.state() == ComponentState::Enabled) startsWaiting_ = true;
    if (should)
        CallHook(c, [](Component& x) { x.OnEnable(); });
    else
        CallHook(c, [](Component& x) { x.OnDisable(); });
}

void World::RefreshActivation(GameObject& root) {
    if (deferActivation_ > 0) return;
    // Walk by index: hooks may add components or children as we go.
    for (std::size_t i = 0; i < root.components_.size(); ++i)
        RefreshComponent(*root.components_[i]);
    if (!root.activeInHierarchy()) routines_.StopAllOn(root.Life().get());
    for (int i = 0; i < root.transform().childCount(); ++i)
        RefreshActivation(root.transform().GetChild(i).gameObject());
}

void World::Destroy(Object& object) {
    if (object.IsPendingDestroy()) return;
    if (dynamic_cast<Transform*>(&object))
        throw std::logic_error("a transform cannot be destroyed on its own");
    object.MarkPendingDestroy();
    pendingDestroy_.push_back(&object);
}

void World::DestroyImmediate(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (!go->transform().destroyed()) DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c))
            throw std::logic_error("a transform cannot be destroyed on its own");
        DestroyComponentNow(*c);
    }
    RemoveGoneObjects();
}

void World::CollectSubtree(GameObject& root, PooledVector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectSubtree(child->gameObject(), out);
}

void World::DestroyObjectNow(GameObject& root) {
    PooledVector<GameObject*> tree;  // hooks may destroy other trees now: a list per call
    CollectSubtree(root, tree);
    for (GameObject* go : tree) {
        ForEachSystem([&](WorldSystem& s) { s.OnDestroying(*go); });
        routines_.StopAllOn(go->Life().get());
    }
    for (GameObject* go : tree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.isActiveAndEnabled()) {
                c.MarkEnabled(false);
                CallHook(c, [](Component& x) { x.OnDisable(); });
            }
        }
    for (GameObject* go : tree)
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.destroyed()) continue;
            const bool wasAwake = c.awake();
            c.MarkDestroyed();
            GameObject::ShapeChanged();
            if (wasAwake) CallHook(c, [](Component& x) { x.OnDestroy(); });
            c.DisposeOwnedSubscriptions();
        }
    root.transform().DetachFromParent();
    for (GameObject* go : tree) {
        go->MarkPendingDestroy();
        go->life_->object = nullptr;  // references read null now, though the memory waits
        for (auto& c : go->components_) {
            c->life_->object = nullptr;
            RemoveFromComponentList(*c);
        }
        go->transform().children_.clear();
        go->transform().parent_ = nullptr;
        go->transform().Touch();
        GameObject::ShapeChanged();
    }
    objectsGone_ = true;
}

void World::DestroyComponentNow(Component& c) {
    if (c.destroyed()) return;
    if (c.isActiveAndEnabled()) {
        c.MarkEnabled(false);
        CallHook(c, [](Component& x) { x.OnDisable(); });
    }
    const bool wasAwake = c.awake();
    c.MarkDestroyed();
    GameObject::ShapeChanged();
    if (wasAwake) CallHook(c, [](Component& x) { x.OnDestroy(); });
    c.DisposeOwnedSubscriptions();
    c.life_->object = nullptr;  // references read null now, though the memory waits (below)
    routines_.StopAll(c);
    RemoveFromComponentList(c);
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Keep the memory until the frame ends: a caller up the stack may still be inside it.
        graveyard_.push_back(std::move(*it));
        list.erase(it);
    }
}

void World::RemoveGoneObjects() {
    if (!objectsGone_) return;
    objectsGone_ = false;
    // A hook may have queued a Destroy of something in a tree that went at once
    // (OnDestroy destroying a child during DestroyImmediate): forget it before freeing.
    std::erase_if(pendingDestroy_, [](Object* o) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->transform().destroyed();
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().transform().destroyed();
        return false;
    });
    // Out of the scene now; the memory waits for the frame's end, as a caller up the stack
    // may still be inside it (an Awake that destroys its own object, a hook destroying the
    // tree it is being destroyed with).
    for (auto& go : objects_)
        if (go->transform().destroyed()) objectGraveyard_.push_back(std::move(go));
    std::erase(objects_, nullptr);
}

void World::DestroyPending() {
    highs_.objects = std::max(highs_.objects, objects_.size());
    highs_.components = std::max(highs_.components, components_.size());
    // Destruction may queue more (OnDestroy destroying others): drain until empty.
    while (!pendingDestroy_.empty()) {
        highs_.pending = std::max(highs_.pending, pendingDestroy_.size());
        std::vector<Object*> pending;
        pending.swap(destroying_);  // the kept room (empty if a hook is draining too)
        pending.swap(pendingDestroy_);
        for (Object* o : pending) {
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (!go->transform().destroyed()) DestroyObjectNow(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(*c);
            }
        }
        pending.clear();
        if (destroying_.capacity() < pending.capacity()) destroying_.swap(pending);
    }
    RemoveGoneObjects();
    highs_.graveyard = std::max(highs_.graveyard, graveyard_.size());
    highs_.objectGraveyard = std::max(highs_.objectGraveyard, objectGraveyard_.size());
    graveyard_.clear();
    objectGraveyard_.clear();
    CompactComponentList();
}

void World::ReserveAhead() {
    const auto room = [](auto& list, std::size_t most) { list.reserve(most + (most + 1) / 2); };
    room(objects_, highs_.objects);
    room(components_, highs_.components);
    room(quietHooks_, highs_.components);
    room(pendingDestroy_, highs_.pending);
    room(destroying_, highs_.pending);
    room(graveyard_, highs_.graveyard);
    room(objectGraveyard_, highs_.objectGraveyard);
    RecyclingPool::FillAhead();
}

template <typename F>
void World::ForEachActiveComponent(FrameHook hook, F&& call) {
    const auto bit = static_cast<std::uint8_t>(hook);
    const std::uint64_t eightQuiet = 0x0101010101010101ull * bit;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count;) {
        // Most slots have nothing in the hook: eight of them at a time when all eight do.
        if (i + 8 <= count) {
            std::uint64_t eight;
            std::memcpy(&eight, quietHooks_.data() + i, sizeof eight);
            if ((eight & eightQuiet) == eightQuiet) {
                i += 8;
                continue;
            }
        }
        if (!(quietHooks_[i] & bit)) {
            Component* c = components_[i];
            if (c && c->state() == ComponentState::Running) call(*c);
        }
        ++i;
    }
}

void World::QuietHook(const Component& c, FrameHook hook) {
    if (c.worldSlot_ < components_.size() && components_[c.worldSlot_] == &c)
        quietHooks_[c.worldSlot_] |= static_cast<std::uint8_t>(hook);
}

void World::RunStarts() {
    // Only a component enabled since the last pass can be waiting for its Start.
    if (!startsWaiting_) return;
    startsWaiting_ = false;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->state() == ComponentState::Enabled) {
            c->MarkStarted();
            CallHook(*c, [](Component& x) { x.Start(); });
        }
    }
}

void World::RunFixedStep() {
    // Cleared however the step ends: a hook's error must not leave later frames reading
    // fixed-step time.
    struct InFixedStep {
        bool& flag;
        explicit InFixedStep(bool& f) : flag(f) { flag = true; }
        ~InFixedStep() { flag = false; }
    } scope(tasks_.clock().inFixedStep);
    SchedulerClock& clock = tasks_.clock();
    ++clock.fixedStep;
    clock.fixedTime += settings_.fixedDeltaTime;
    clock.fixedRealTime += fixedUnscaledDelta_;
    const float fixedDt = static_cast<float>(settings_.fixedDeltaTime);
    ForEachActiveComponent(FrameHook::FixedUpdate, [](Component& c) {
        CallHook(c, [](Component& x) { x.FixedUpdate(); });
    });
    tasks_.Poll(PlayerLoopTiming::FixedUpdate);
    routines_.StepFixed();
    tweens_.Update(UpdateType::Fixed, fixedDt, static_cast<float>(fixedUnscaledDelta_));
    ForEachSystem([&](WorldSystem& s) { s.FixedStep(fixedDt); });
}

void World::Step() {
    // A hook, task or callback that steps the world would run phases inside phases.
    if (stepping_)
        throw std::logic_error(
            "World::Step called while a frame is being stepped (from a hook, task or callback); "
            "step the world only from the frame loop");
    struct Stepping {
        bool& flag;
        explicit Stepping(bool& f) : flag(f) { flag = true; }
        ~Stepping() { flag = false; }
    } stepping(stepping_);
    PhaseTimer phases(lastPhases_, totalPhases_);

    // 1. Input and the work that background threads handed back.
    ForEachSystem([&](WorldSystem& s) { s.PollInput(); });
    MainThreadQueue::Drain();
    phases.End(FramePhase::Input);

    // 2. Time.
    const double realDelta = clock_->Advance();
    ++frameCount_;
    frame_ = AdvanceFrame(timeState_, settings_, realDelta);
    SchedulerClock& clock = tasks_.clock();
    clock.frame = frameCount_;
    clock.unscaledTime = timeState_.unscaledTime;
    phases.End(FramePhase::Time);

    // 3. Fixed steps, each standing for its share of real time (see AdvanceFrame); in deep
    //    slow motion the fixed step's real-time tweens take this frame's real time now.
    if (frame_.fixedSteps > 0) {
        fixedUnscaledDelta_ = frame_.fixedUnscaledDeltaTime;
        for (int i = 0; i < frame_.fixedSteps; ++i) RunFixedStep();
    } else if (frame_.fixedRealTimeCatchUp) {
        clock.fixedRealTime += frame_.fixedRealTimeWithoutStep;
        tweens_.Update(UpdateType::Fixed, 0.f, static_cast<float>(frame_.fixedRealTimeWithoutStep));
    }
    clock.time = timeState_.time;
    clock.fixedTime = timeState_.fixedTime;
    phases.End(FramePhase::FixedSteps);

    // 4. Start.
    RunStarts();
    phases.End(FramePhase::Start);

    // 5. Update, then awaiters, routines and tweens of the frame.
    const float dt = static_cast<float>(frame_.deltaTime);
    const float udt = static_cast<float>(frame_.unscaledDeltaTime);
    ForEachActiveComponent(FrameHook::Update,
                           [](Component& c) { CallHook(c, [](Component& x) { x.Update(); }); });
    tasks_.Poll(PlayerLoopTiming::Update);
    routines_.Step();
    tweens_.Update(UpdateType::Normal, dt, udt);
    phases.End(FramePhase::Update);

    // 6. Animation.
    ForEachSystem([&](WorldSystem& s) { s.Animate(dt, udt); });
    phases.End(FramePhase::Animation);

    // 7. LateUpdate.
    ForEachActiveComponent(FrameHook::LateUpdate,
                           [](Component& c) { CallHook(c, [](Component& x) { x.LateUpdate(); }); });
    phases.End(FramePhase::LateUpdate);

    // 8. Render.
    ForEachSystem([&](WorldSystem& s) { s.Render(); });
    phases.End(FramePhase::Render);

    // 9. End of frame.
    tasks_.Poll(PlayerLoopTiming::EndOfFrame);
    ForEachSystem([&](WorldSystem& s) { s.EndFrame(udt); });
    phases.End(FramePhase::EndOfFrame);

    // 10. Deferred destruction.
    DestroyPending();
    phases.End(FramePhase::Destruction);
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

bool World::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void World::SkipRealTime() {
    clock_->Skip();
}

void World::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // Real time spent in the background (with the game held at time scale 0) is not
    // handed to the real-time tweens of the next fixed step: a slow-down goes on from
    // where it stood.
    if (!paused) timeState_.realTimeAtLastFixed = timeState_.unscaledTime;
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled())
            CallHook(*c, [paused](Component& x) { x.OnApplicationPause(paused); });
}

}  // namespace Engine
