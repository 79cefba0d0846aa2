#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

// Records every hook it receives into a shared journal, prefixed by its name.
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

private:
    void Note(const char* hook) { journal_.push_back(tag_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

class LifecycleTest : public Testing::WorldFixture {
protected:
    std::vector<std::string> journal;
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunBeforeAddComponentReturnsAndStartBeforeFirstUpdate) {
    auto& go = Create("a");
    go.AddComponent<Recorder>(journal, "a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    world().timeSettings().fixedDeltaTime = 1.0;  // no fixed step in this frame
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

// Each step of a component's life and the one state it leaves, with the hooks it ran.
TEST_F(LifecycleTest, EachStepOfALifeLeavesOneStateAndRunsItsHook) {
    auto& go = Create("a");
    go.SetActive(false);
    auto& c = go.AddComponent<Recorder>(journal, "a");
    struct Step {
        const char* what;
        std::function<void()> act;
        ComponentState state;
        std::vector<std::string> hooks;
    };
    world().timeSettings().fixedDeltaTime = 1.0;  // no fixed step in these frames
    const Step steps[] = {
        {"attached to an inactive object", [] {}, ComponentState::Created, {}},
        {"disabled before it ever woke", [&] { c.SetEnabled(false); }, ComponentState::Created, {}},
        {"its object made active",
         [&] { go.SetActive(true); },
         ComponentState::Asleep,
         {"a.Awake"}},
        {"enabled", [&] { c.SetEnabled(true); }, ComponentState::Enabled, {"a.OnEnable"}},
        {"disabled before Start",
         [&] { c.SetEnabled(false); },
         ComponentState::Asleep,
         {"a.OnDisable"}},
        {"enabled again", [&] { c.SetEnabled(true); }, ComponentState::Enabled, {"a.OnEnable"}},
        {"a frame",
         [&] { Frames(1); },
         ComponentState::Running,
         {"a.Start", "a.Update", "a.LateUpdate"}},
        {"its object made inactive",
         [&] { go.SetActive(false); },
         ComponentState::Stopped,
         {"a.OnDisable"}},
        {"a frame while stopped", [&] { Frames(1); }, ComponentState::Stopped, {}},
        {"active again: no second Start",
         [&] {
             go.SetActive(true);
             Frames(1);
         },
         ComponentState::Running,
         {"a.OnEnable", "a.Update", "a.LateUpdate"}},
        {"destroyed at once",
         [&] { DestroyImmediate(c); },
         ComponentState::Destroyed,
         {"a.OnDisable", "a.OnDestroy"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        journal.clear();
        step.act();
        EXPECT_EQ(c.state(), step.state);
        EXPECT_EQ(c.isActiveAndEnabled(),
                  step.state == ComponentState::Enabled || step.state == ComponentState::Running);
        EXPECT_EQ(journal, step.hooks);
    }
}

TEST_F(LifecycleTest, AComponentThatNeverWokeIsDestroyedWithoutItsLastHooks) {
    auto& go = Create("a");
    go.SetActive(false);
    auto& c = go.AddComponent<Recorder>(journal, "a");
    DestroyImmediate(c);
    EXPECT_EQ(c.state(), ComponentState::Destroyed);  // the memory waits for the frame's end
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, InactiveObjectWaitsForAwakeUntilActivated) {
    auto& go = Create("a");
    go.SetActive(false);
    go.AddComponent<Recorder>(journal, "a");
    Frames(2);
    EXPECT_TRUE(journal.empty());
    go.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
    auto& parent = Create("p");
    auto& child = Create("c", &parent.transform());
    child.AddComponent<Recorder>(journal, "c");
    journal.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefReadsNullAfter) {
    auto& go = Create("a");
    auto& rec = go.AddComponent<Recorder>(journal, "a");
    Ref<Recorder> ref(rec);
    Ref<GameObject> goRef(go);
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2], "a.OnDisable");
    EXPECT_EQ(journal.back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, DestroyImmediateRunsTheLastHooksAndNullsReferencesAtOnce) {
    for (const bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "the game object" : "the component");
        journal.clear();
        auto& go = Create("a");
        auto& rec = go.AddComponent<Recorder>(journal, "a");
        Ref<Recorder> ref(rec);
        if (wholeObject)
            DestroyImmediate(go);
        else
            DestroyImmediate(rec);
        EXPECT_FALSE(ref);
        EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable",
                                                     "a.OnDestroy"}));
    }
}

// Runs `then` from one of its last hooks.
class OnTheWayOut : public Component {
public:
    enum class Hook { OnDisable, OnDestroy };
    OnTheWayOut(Hook hook, std::function<void()> then) : hook_(hook), then_(std::move(then)) {}
    void OnDisable() override { Run(Hook::OnDisable); }
    void OnDestroy() override { Run(Hook::OnDestroy); }

private:
    void Run(Hook hook) {
        if (hook == hook_ && then_) std::exchange(then_, nullptr)();
    }
    Hook hook_;
    std::function<void()> then_;
};

// A parent with a recorded child; the parent's last hook destroys the child, or the
// child's recorder, at once, while the parent's whole tree is going.
TEST_F(LifecycleTest, ALastHookMayDestroyAtOnceWhatIsGoingWithIt) {
    struct Case {
        const char* name;
        OnTheWayOut::Hook hook;
        bool destroyChildObject;
        bool parentAtOnce;
    };
    const Case cases[] = {
        {"OnDestroy destroys the child, parent destroyed at the frame's end",
         OnTheWayOut::Hook::OnDestroy, true, false},
        {"OnDestroy destroys the child, parent destroyed at once", OnTheWayOut::Hook::OnDestroy,
         true, true},
        {"OnDisable destroys the child's component", OnTheWayOut::Hook::OnDisable, false, false},
        {"OnDisable destroys the child, parent destroyed at once", OnTheWayOut::Hook::OnDisable,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto& parent = Create("p");
        auto& child = Create("c", &parent.transform());
        auto& recorder = child.AddComponent<Recorder>(journal, "c");
        parent.AddComponent<OnTheWayOut>(c.hook, [&, c] {
            if (c.destroyChildObject)
                DestroyImmediate(child);
            else
                DestroyImmediate(recorder);
        });
        Ref<GameObject> childRef(child);
        if (c.parentAtOnce)
            DestroyImmediate(parent);
        else
            Destroy(parent);
        Frames(1);
        EXPECT_FALSE(childRef);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.OnDestroy"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.OnDisable"), 1);
    }
}

class GoesAtOnce : public Component {
public:
    void Awake() override { DestroyImmediate(gameObject()); }
};

// Like a second copy of a one-of-a-kind object removing itself as it wakes.
TEST_F(LifecycleTest, AnAwakeMayDestroyItsOwnObjectAtOnce) {
    for (const bool onActivation : {false, true}) {
        SCOPED_TRACE(onActivation ? "woken by activation" : "woken as it is added");
        journal.clear();
        auto& go = Create("a");
        go.SetActive(!onActivation);
        go.AddComponent<Recorder>(journal, "first");
        auto& goner = go.AddComponent<GoesAtOnce>();
        Ref<GameObject> ref(go);
        if (onActivation) {
            go.AddComponent<Recorder>(journal, "last");
            go.SetActive(true);
        }
        EXPECT_FALSE(ref);
        EXPECT_EQ(goner.gameObject().Name(), "a");  // gone, but its memory lasts the frame
        EXPECT_THROW(go.AddComponent<Recorder>(journal, "late"), std::logic_error);
        EXPECT_THROW(Create("child").transform().SetParent(&go.transform()), std::logic_error);
        Frames(1);
        EXPECT_EQ(journal, (std::vector<std::string>{"first.Awake", "first.OnEnable",
                                                     "first.OnDisable", "first.OnDestroy"}));
    }
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsChildren) {
    auto& parent = Create("p");
    auto& child = Create("c", &parent.transform());
    child.AddComponent<Recorder>(journal, "c");
    Ref<GameObject> childRef(child);
    DestroyImmediate(parent);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(journal.back(), "c.OnDestroy");
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObjectAndIsNotUpdated) {
    auto& go = Create("a");
    auto& rec = go.AddComponent<Recorder>(journal, "a");
    Frames(1);
    Destroy(rec);
    Frames(1);
    journal.clear();
    Frames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
}

// Notes only its updates, by name.
class UpdateNote : public Component {
public:
    UpdateNote(std::vector<std::string>& journal, std::string tag)
        : journal_(journal), tag_(std::move(tag)) {}
    void Update() override { journal_.push_back(tag_); }

private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

// Many objects (some with children, some losing only a component) destroyed in one frame,
// in any order and either way, leave the same world: the rest updated in creation order,
// in that frame's end and after the list closes its gaps, and with objects made afterwards.
TEST_F(LifecycleTest, DestroyingManyInOneFrameInAnyOrderLeavesTheRestUpdatedInOrder) {
    struct Case {
        const char* name;
        std::vector<int> order;  // objects to destroy; a negative one loses its component only
        bool atOnce;
    };
    const Case cases[] = {
        {"forward, deferred", {1, 2, 4, 7, 8, -9}, false},
        {"backward, deferred", {-9, 8, 7, 4, 2, 1}, false},
        {"interleaved, at once", {7, 1, -9, 4, 8, 2}, true},
        {"backward, at once", {8, 7, 4, -9, 2, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> objects;
        std::vector<UpdateNote*> notes;
        for (int i = 0; i < 10; ++i) {
            GameObject& go = Create("o");
            notes.push_back(&go.AddComponent<UpdateNote>(journal, std::to_string(i)));
            // Every third object has a child of its own, which goes with it.
            if (i % 3 == 1)
                Create("child", &go.transform())
                    .AddComponent<UpdateNote>(journal, std::to_string(i) + "c");
            objects.push_back(&go);
        }
        Frames(1);
        for (const int i : c.order) {
            Object& target = i < 0 ? static_cast<Object&>(*notes[static_cast<std::size_t>(-i)])
                                   : *objects[static_cast<std::size_t>(i)];
            if (c.atOnce)
                DestroyImmediate(target);
            else
                Destroy(target);
        }
        journal.clear();
        Frames(1);
        const std::vector<std::string> rest{"0", "3", "5", "6"};
        EXPECT_EQ(journal, c.atOnce ? rest
                                    : (std::vector<std::string>{"0", "1", "1c", "2", "3", "4", "4c",
                                                                "5", "6", "7", "7c", "8", "9"}))
            << "a deferred destroy lets its frame run";
        journal.clear();
        Frames(1);
        EXPECT_EQ(journal, rest);

        // After the gaps closed: one more goes, one is made.
        Destroy(*objects[3]);
        GameObject& late = Create("late");
        late.AddComponent<UpdateNote>(journal, "late");
        Frames(1);
        journal.clear();
        Frames(1);
        EXPECT_EQ(journal, (std::vector<std::string>{"0", "5", "6", "late"}));
        for (GameObject* go : {objects[0], objects[5], objects[6], &late}) DestroyImmediate(*go);
        journal.clear();
        Frames(1);
        EXPECT_TRUE(journal.empty());
    }
}

// Has one per-frame hook of its own (or none), noted with its tag.
class OneHook : public Component {
public:
    enum class Kind { None, Update, Fixed, Late };
    OneHook(std::vector<std::string>& journal, std::string tag, Kind kind)
        : journal_(journal), tag_(std::move(tag)), kind_(kind) {}

protected:
    void Note(Kind kind, const char* hook) {
        if (kind == kind_) journal_.push_back(tag_ + "." + hook);
    }

private:
    std::vector<std::string>& journal_;
    std::string tag_;
    Kind kind_;
};
class UpdateOnly : public OneHook {
public:
    using OneHook::OneHook;
    void Update() override { Note(Kind::Update, "Update"); }
};
class FixedOnly : public OneHook {
public:
    using OneHook::OneHook;
    void FixedUpdate() override { Note(Kind::Fixed, "FixedUpdate"); }
};
class LateOnly : public OneHook {
public:
    using OneHook::OneHook;
    void LateUpdate() override { Note(Kind::Late, "LateUpdate"); }
};

// Components with no per-frame hook of their own sit between ones with one, in every
// order; some of each go, the list closes its gaps (moving the rest to other slots), new
// ones join. Every frame each hook reaches exactly the running components that have it, in
// creation order; those without are never called (they would note nothing anyway) and
// never make another component's hook be left out.
TEST_F(LifecycleTest, EachFrameHookReachesTheComponentsThatHaveItWhateverTheSlotsTheyMoveTo) {
    using Kind = OneHook::Kind;
    const Kind kinds[] = {Kind::None,   Kind::Update, Kind::None, Kind::Late,  Kind::Fixed,
                          Kind::Update, Kind::None,   Kind::Late, Kind::Fixed, Kind::None};
    std::vector<GameObject*> objects;
    std::vector<std::pair<std::string, Kind>> alive;  // tag and kind, in creation order
    auto add = [&](const std::string& tag, Kind kind) {
        GameObject& go = Create("o");
        switch (kind) {
            case Kind::None:
                go.AddComponent<OneHook>(journal, tag, kind);
                break;
            case Kind::Update:
                go.AddComponent<UpdateOnly>(journal, tag, kind);
                break;
            case Kind::Fixed:
                go.AddComponent<FixedOnly>(journal, tag, kind);
                break;
            case Kind::Late:
                go.AddComponent<LateOnly>(journal, tag, kind);
                break;
        }
        objects.push_back(&go);
        alive.push_back({tag, kind});
    };
    // A frame's journal: its fixed steps' calls (none, one or two steps of 1/50 s in a frame
    // of 1/60 s), then Update's, then LateUpdate's, each pass in creation order.
    auto pass = [&](Kind kind, const char* hook) {
        std::vector<std::string> calls;
        for (const auto& [tag, k] : alive)
            if (k == kind) calls.push_back(tag + hook);
        return calls;
    };
    auto expectFrames = [&](const char* when) {
        int fixedSteps = 0;
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(std::string(when) + ", frame " + std::to_string(frame));
            journal.clear();
            Frames(1);
            const auto fixed = pass(Kind::Fixed, ".FixedUpdate");
            std::vector<std::string> want;
            while (!fixed.empty() && want.size() < journal.size() &&
                   journal[want.size()].ends_with(".FixedUpdate")) {
                want.insert(want.end(), fixed.begin(), fixed.end());
                ++fixedSteps;
            }
            for (auto [kind, hook] :
                 {std::pair{Kind::Update, ".Update"}, std::pair{Kind::Late, ".LateUpdate"}}) {
                const auto calls = pass(kind, hook);
                want.insert(want.end(), calls.begin(), calls.end());
            }
            EXPECT_EQ(journal, want);
        }
        EXPECT_GE(fixedSteps, 2) << when;  // 1/20 s in three frames
    };
    for (std::size_t i = 0; i < std::size(kinds); ++i) add(std::to_string(i), kinds[i]);
    // Long runs without hooks, each broken by one with a hook, wherever it falls in the list.
    for (const auto& [quiet, kind] : {std::pair{13, Kind::Update}, std::pair{7, Kind::Late},
                                      std::pair{17, Kind::Fixed}, std::pair{9, Kind::Update}}) {
        for (int k = 0; k < quiet; ++k) add("q" + std::to_string(alive.size()), Kind::None);
        add("b" + std::to_string(alive.size()), kind);
    }
    Frames(1);  // Start, then the first hooks
    expectFrames("at first");

    // Quiet and busy ones go from the front, the middle and the end: the rest move down.
    for (const int i : {0, 1, 4, 6, 9}) Destroy(*objects[static_cast<std::size_t>(i)]);
    std::erase_if(alive, [](const auto& a) {
        return a.first == "0" || a.first == "1" || a.first == "4" || a.first == "6" ||
               a.first == "9";
    });
    Frames(1);
    expectFrames("after the list closed its gaps");

    for (const Kind kind : {Kind::Update, Kind::None, Kind::Fixed, Kind::Late, Kind::None})
        add("late" + std::to_string(static_cast<int>(kind)) + std::to_string(alive.size()), kind);
    Frames(1);
    expectFrames("with new ones behind them");
}

// Enables another component from one of its hooks.
class Enabler : public Component {
public:
    Component* target = nullptr;
    bool inStart = false;
    void Start() override {
        if (inStart) target->SetEnabled(true);
    }
    void Update() override {
        if (!inStart && target) target->SetEnabled(true), target = nullptr;
    }
};

// However late a component is enabled (by an earlier one's Start, in an Update, after a
// quiet frame, made disabled), its Start comes once, before its first Update.
TEST_F(LifecycleTest, AComponentEnabledLaterStartsOnceBeforeItsFirstUpdate) {
    for (const bool inStart : {true, false}) {
        SCOPED_TRACE(inStart ? "enabled by a Start" : "enabled by an Update");
        world().timeSettings().fixedDeltaTime = 1.0;  // no fixed step in these frames
        auto& enabler = Create("e").AddComponent<Enabler>();
        auto& late = Create("late").AddComponent<Recorder>(journal, "late");
        late.SetEnabled(false);
        Frames(2);  // a quiet frame between
        journal.clear();
        GameObject* second = nullptr;
        if (inStart) {
            // Made after the late one: its Start, which enables the late one, comes after
            // the pass went by the late one's place.
            second = &Create("e2");
            auto& enablerInStart = second->AddComponent<Enabler>();
            enablerInStart.inStart = true;
            enablerInStart.target = &late;
        } else {
            enabler.target = &late;
        }
        Frames(2);
        EXPECT_EQ(journal, (std::vector<std::string>{"late.OnEnable", "late.Start", "late.Update",
                                                     "late.LateUpdate"}));
        if (second) DestroyImmediate(*second);
        DestroyImmediate(late.gameObject());
        DestroyImmediate(enabler.gameObject());
        journal.clear();
    }
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdate) {
    auto& rec = Create("a").AddComponent<Recorder>(journal, "a");
    rec.SetEnabled(false);
    journal.clear();
    Frames(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, PauseAndResumeReachTheActiveComponentsOncePerChange) {
    Create("a").AddComponent<Recorder>(journal, "a");
    auto& hidden = Create("hidden");
    hidden.AddComponent<Recorder>(journal, "hidden");
    hidden.SetActive(false);
    Frames(1);
    journal.clear();
    world().SetApplicationPaused(true);
    world().SetApplicationPaused(true);
    EXPECT_TRUE(world().applicationPaused());
    world().SetApplicationPaused(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

// Fails in one fixed step when asked to; notes what time it reads in Update.
class FailsOnce : public Component {
public:
    bool fail = false;
    bool updateSawFixedStep = true;
    void FixedUpdate() override {
        if (std::exchange(fail, false)) throw std::runtime_error("fixed step failed");
    }
    void Update() override { updateSawFixedStep = Time::inFixedTimeStep(); }
};

TEST_F(LifecycleTest, AHookErrorInAFixedStepIsLoggedAndTheFrameRunsOnOutOfTheFixedStep) {
    auto& faulty = Create("a").AddComponent<FailsOnce>();
    Frames(2);
    faulty.fail = true;
    EXPECT_NO_THROW(Frames(3));
    EXPECT_TRUE(log().Contains(LogType::Exception, "fixed step failed"));
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_FALSE(faulty.updateSawFixedStep);
}

// Throws from one of its last hooks.
class FailsOnTheWayOut : public Component {
public:
    explicit FailsOnTheWayOut(bool inOnDestroy) : inOnDestroy_(inOnDestroy) {}
    void OnDisable() override {
        if (!inOnDestroy_) throw std::runtime_error("OnDisable failed");
    }
    void OnDestroy() override {
        if (inOnDestroy_) throw std::runtime_error("OnDestroy failed");
    }

private:
    bool inOnDestroy_;
};

TEST_F(LifecycleTest, AnErrorInALastHookIsLoggedAndTheDestructionStillCompletes) {
    for (const bool inOnDestroy : {false, true})
        for (const bool atOnce : {false, true}) {
            SCOPED_TRACE(testing::Message() << (inOnDestroy ? "OnDestroy" : "OnDisable")
                                            << (atOnce ? " at once" : " at the frame's end"));
            log().Clear();
            journal.clear();
            auto& go = Create("a");
            go.AddComponent<FailsOnTheWayOut>(inOnDestroy);
            Create("child", &go.transform()).AddComponent<Recorder>(journal, "child");
            Ref<GameObject> ref(go);
            if (atOnce)
                EXPECT_NO_THROW(DestroyImmediate(go));
            else
                Destroy(go);
            EXPECT_NO_THROW(Frames(1));
            EXPECT_FALSE(ref);
            EXPECT_EQ(std::count(journal.begin(), journal.end(), "child.OnDestroy"), 1);
            EXPECT_EQ(log().Count(LogType::Exception), 1u);
        }
}

// A world system that fails in one fixed step when asked to.
class FailingSystem : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Physics;
    bool fail = false;
    void FixedStep(float) override {
        if (std::exchange(fail, false)) throw std::runtime_error("fixed step failed");
    }
};

TEST_F(LifecycleTest, AnErrorOutOfTheFrameLoopLeavesNoFixedStepBehindForTheNextFrame) {
    auto owned = std::make_unique<FailingSystem>();
    FailingSystem& system = *owned;
    world().AddSystem(std::move(owned));
    Frames(2);
    system.fail = true;
    EXPECT_THROW(Frames(3), std::runtime_error);  // thrown in the next frame with a fixed step
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_NO_THROW(Frames(1));
}

TEST_F(LifecycleTest, ComponentsInChildrenFollowDepthFirstOrderAndSkipInactiveUnlessAsked) {
    auto& root = Create("root");
    auto& a = Create("a", &root.transform());
    auto& a1 = Create("a1", &a.transform());
    auto& b = Create("b", &root.transform());
    for (GameObject* go : {&root, &a, &a1, &b}) go->AddComponent<Recorder>(journal, go->Name());
    a1.SetActive(false);
    auto names = [](const std::vector<Recorder*>& list) {
        std::vector<std::string> out;
        for (auto* r : list) out.push_back(r->gameObject().Name());
        return out;
    };
    EXPECT_EQ(names(root.GetComponentsInChildren<Recorder>()),
              (std::vector<std::string>{"root", "a", "b"}));
    EXPECT_EQ(names(root.GetComponentsInChildren<Recorder>(true)),
              (std::vector<std::string>{"root", "a", "a1", "b"}));
    EXPECT_EQ(a1.GetComponentInParent<Recorder>(), a1.GetComponent<Recorder>());
    EXPECT_EQ(root.transform().Find("a/a1"), &a1.transform());
    EXPECT_EQ(root.transform().Find("a/zz"), nullptr);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPlacementOrLocalPlacementAsAsked) {
    auto& parent = Create("p");
    parent.transform().SetPosition(Vector3(10, 0, 0));
    parent.transform().SetLocalScale(Vector3(2, 2, 2));
    auto& child = Create("c");
    child.transform().SetPosition(Vector3(12, 0, 0));
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_NEAR(child.transform().position().x, 12.f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().x, 1.f, 1e-5f);
    auto& other = Create("o");
    other.transform().SetLocalPosition(Vector3(1, 0, 0));
    other.transform().SetParent(&parent.transform(), false);
    EXPECT_NEAR(other.transform().position().x, 12.f, 1e-5f);
}

TEST_F(LifecycleTest, AnObjectCannotBecomeItsOwnAncestor) {
    auto& a = Create("a");
    auto& b = Create("b", &a.transform());
    EXPECT_THROW(a.transform().SetParent(&b.transform()), std::invalid_argument);
}

}  // namespace

namespace {

class Faulty : public Engine::Component {
public:
    explicit Faulty(int& updates) : updates_(updates) {}
    void Start() override { throw std::runtime_error("start failed"); }
    void Update() override {
        ++updates_;
        throw std::runtime_error("update failed");
    }

private:
    int& updates_;
};

class Counter : public Engine::Component {
public:
    explicit Counter(int& updates) : updates_(updates) {}
    void Update() override { ++updates_; }

private:
    int& updates_;
};

class HookErrorTest : public Testing::WorldFixture {};

TEST_F(HookErrorTest, AHookThatThrowsIsLoggedAndTheFrameGoesOnForEveryoneElse) {
    int faulty = 0, healthy = 0;
    Create("bad").AddComponent<Faulty>(faulty);
    Create("good").AddComponent<Counter>(healthy);
    Frames(3);
    EXPECT_EQ(faulty, 3);
    EXPECT_EQ(healthy, 3);
    EXPECT_TRUE(log().Contains(Engine::LogType::Exception, "start failed"));
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 4u);
}

// Steps the world from inside a hook, as a mistaken component might.
class NestedStepper : public Engine::Component {
public:
    explicit NestedStepper(std::function<void()> step) : step_(std::move(step)) {}
    void Update() override { step_(); }
    void LateUpdate() override { world().Step(); }  // not caught: the hook's error is logged

private:
    std::function<void()> step_;
};

TEST_F(HookErrorTest, ANestedStepIsRefusedWithAMessageAndTheFrameGoesOn) {
    std::string refusal;
    int updates = 0;
    Create("stepper").AddComponent<NestedStepper>([&] {
        try {
            world().Step();
        } catch (const std::logic_error& e) {
            refusal = e.what();
        }
    });
    Create("counter").AddComponent<Counter>(updates);
    const long long before = Engine::Time::frameCount();
    Frames(2);
    EXPECT_NE(refusal.find("World::Step called while a frame is being stepped"), std::string::npos)
        << refusal;
    EXPECT_EQ(Engine::Time::frameCount(), before + 2);  // no frame ran inside a frame
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(log().Count(Engine::LogType::Exception), 2u);
    EXPECT_TRUE(
        log().Contains(Engine::LogType::Exception, "step the world only from the frame loop"));
    // Once the frame is over, stepping works again.
    Frames(1);
    EXPECT_EQ(updates, 3);
}

// Objects' memory is recycled: one made where a destroyed one lived is a new object, and
// what pointed at the old one reads null, never the newcomer.
class LifeCounter : public Component {
public:
    int count = 0;
    void Update() override { ++count; }
};

TEST_F(LifecycleTest, AnObjectMadeInTheMemoryOfADestroyedOneIsNewAndOldReferencesReadNull) {
    GameObject& first = Create("First");
    LifeCounter& old = first.AddComponent<LifeCounter>();
    Frames(3);
    ASSERT_EQ(old.count, 3);
    Ref<LifeCounter> oldRef(&old);
    Ref<GameObject> oldObject(&first);
    const std::uint64_t oldId = old.InstanceId();
    const void* oldBlocks[] = {&old, &first, &first.transform()};
    Destroy(first);
    Frames(1);  // the memory goes at the end of the frame
    EXPECT_FALSE(oldRef);
    // The same kinds made again take memory just freed.
    GameObject& second = Create("Second");
    LifeCounter& fresh = second.AddComponent<LifeCounter>();
    EXPECT_TRUE(std::find(std::begin(oldBlocks), std::end(oldBlocks), &fresh) !=
                std::end(oldBlocks))
        << "the pool did not reuse a freed block";
    EXPECT_EQ(fresh.count, 0);
    EXPECT_NE(fresh.InstanceId(), oldId);
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldObject);
    Frames(1);
    EXPECT_EQ(fresh.count, 1);
    EXPECT_FALSE(oldRef);
}

}  // namespace
