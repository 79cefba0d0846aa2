#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/animation/AnimationEvents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "support/WorldFixture.h"

using namespace Engine;

namespace {

using Journal = std::vector<std::string>;

// Writes each hook it hears as "<object> <hook>".
class Recorder : public Component {
public:
    explicit Recorder(Journal& journal) : journal_(journal) {}
    void Note(const std::string& what) { journal_.push_back(gameObject().Name() + " " + what); }
    // An animation event: steps the object into the gate.
    void StepIn() {
        Note("animation event");
        transform().SetPosition({0, 0, 0});
    }

    void Start() override { Note("start"); }
    void FixedUpdate() override { Note("fixed update"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late update"); }
    void OnTriggerEnter(Collider& other) override { Note("enters " + other.gameObject().Name()); }
    void OnDestroy() override { Note("destroy"); }

private:
    Journal& journal_;
};

// A system of the test's own, last in the frame: what it hears of the phases.
class Probe : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Presenter;
    explicit Probe(Journal& journal) : journal_(journal) {}
    void PollInput() override { journal_.push_back("input"); }
    void FixedStep(float) override { journal_.push_back("fixed step (last system)"); }
    void Animate(float, float) override { journal_.push_back("animate (last system)"); }
    void Render() override { journal_.push_back("render"); }
    void EndFrame(float) override { journal_.push_back("end of frame"); }

private:
    Journal& journal_;
};

// Awaits each of the frame's timings once, then destroys the gate at the end of a frame.
Task<void> Waits(Journal& journal, GameObject& gate) {
    co_await NextFixedStep();
    journal.push_back("fixed-step awaiter");
    co_await NextFrame();
    journal.push_back("frame awaiter");
    co_await EndOfFrame();
    journal.push_back("end-of-frame awaiter");
    Destroy(gate);
}

constexpr const char* kWalk = R"({
  "defaultState": "Walk",
  "states": [ { "name": "Walk", "length": 10, "events": [ { "time": 0, "function": "StepIn" } ] } ] })";

class FrameOrderTest : public Testing::WorldFixture {
protected:
    FrameOrderTest() {
        AnimationEvents::Register<Recorder>("StepIn", &Recorder::StepIn);
        // One fixed step in every frame.
        world().timeSettings().fixedDeltaTime = 1.0 / 60.0;
    }
    Journal journal;
};

// Every phase of two frames, in a scene where the gate's collider (and so the physics
// system) is made before the animator: the declared order still runs animation in physics
// mode before the physics step, so the walker enters the gate in the same fixed step.
TEST_F(FrameOrderTest, EveryPhaseOfAFrameRunsInItsDeclaredPlaceWhateverWasMadeFirst) {
    auto owned = std::make_unique<Probe>(journal);
    world().AddSystem(std::move(owned));

    GameObject& gate = Create("gate");
    gate.AddComponent<BoxCollider>().SetIsTrigger(true);
    gate.AddComponent<Recorder>(journal);

    GameObject& walker = Create("walker");
    walker.transform().SetPosition({5, 0, 0});
    walker.AddComponent<SphereCollider>().SetRadius(0.25f);
    walker.AddComponent<Recorder>(journal);
    Animator& animator = walker.AddComponent<Animator>();
    animator.SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
    animator.SetRuntimeAnimatorController(AnimatorController::FromJson(kWalk, "Characters/Walker"));

    EXPECT_EQ(world().SystemPlaces(),
              (std::vector<SystemPlace>{SystemPlace::Animation, SystemPlace::Physics,
                                        SystemPlace::Presenter}))
        << "the physics system was made first, yet animation comes before it";

    Task<void> waits = Waits(journal, gate);
    journal.clear();
    Frames(2);

    EXPECT_EQ(journal, (Journal{
                           // frame 1: nothing has started, so no FixedUpdate yet
                           "input", "fixed-step awaiter",
                           "walker animation event",  // animation, then physics, in one step
                           "gate enters walker", "walker enters gate", "fixed step (last system)",
                           "gate start", "walker start", "gate update", "walker update",
                           "animate (last system)", "gate late update", "walker late update",
                           "render", "end of frame",
                           // frame 2
                           "input", "gate fixed update", "walker fixed update",
                           "fixed step (last system)", "gate update", "walker update",
                           "frame awaiter", "animate (last system)", "gate late update",
                           "walker late update", "render", "end-of-frame awaiter", "end of frame",
                           "gate destroy",  // deferred to the frame's end
                       }));
    EXPECT_TRUE(waits.IsCompleted());
}

}  // namespace

namespace {

// Says its name at each input poll, and makes systems once if told to.
template <SystemPlace Place>
class Poller : public WorldSystem {
public:
    static constexpr SystemPlace place = Place;
    Poller(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    std::function<void()> makeOthers;
    void PollInput() override {
        journal_.push_back(name_);
        if (auto make = std::exchange(makeOthers, nullptr)) make();
    }

private:
    Journal& journal_;
    std::string name_;
};

TEST_F(FrameOrderTest, ASystemMadeDuringAPhaseRunsInItIfItsPlaceIsStillAhead) {
    auto ui = std::make_unique<Poller<SystemPlace::Ui>>(journal, "ui");
    ui->makeOthers = [&] {
        world().AddSystem(std::make_unique<Poller<SystemPlace::Presenter>>(journal, "presenter"));
        world().AddSystem(std::make_unique<Poller<SystemPlace::Input>>(journal, "input"));
    };
    world().AddSystem(std::move(ui));
    Frames(2);
    EXPECT_EQ(journal, (Journal{"ui", "presenter", "input", "ui", "presenter"}));
}

}  // namespace

namespace {

// Each phase is timed: a frame whose render phase sleeps shows it there, and the sums
// grow by each frame's times. The sleep is long beside what a busy machine may take from
// any other phase.
class SlowRender : public WorldSystem {
public:
    static constexpr SystemPlace place = SystemPlace::Presenter;
    void Render() override { std::this_thread::sleep_for(std::chrono::milliseconds(40)); }
};

TEST_F(FrameOrderTest, EachPhaseOfTheLastFrameIsTimedAndAddedToTheSums) {
    world().AddSystem(std::make_unique<SlowRender>());
    Frames(1);
    const FramePhaseTimes first = world().lastFramePhases();
    EXPECT_EQ(first.Longest(), FramePhase::Render);
    EXPECT_GE(first[FramePhase::Render], 0.040);
    Frames(1);
    const FramePhaseTimes& total = world().totalPhases();
    for (std::size_t i = 0; i < framePhaseCount; ++i) {
        const auto phase = static_cast<FramePhase>(i);
        EXPECT_DOUBLE_EQ(total[phase], first[phase] + world().lastFramePhases()[phase])
            << FramePhaseName(phase);
    }
}

TEST(FramePhaseReportTest, EachPhaseIsItsMeanMillisecondsAFrameThenTheFrame) {
    FramePhaseTimes totals;
    totals[FramePhase::Input] = 0.002;
    totals[FramePhase::Render] = 0.006;
    const std::string report = FramePhaseReport(totals, 2);
    EXPECT_NE(report.find("  input            1.000 ms\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  render           3.000 ms\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  destruction      0.000 ms\n  frame            4.000 ms\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(FramePhaseReport(totals, 0).find("nan"), std::string::npos);
}

}  // namespace
