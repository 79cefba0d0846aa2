/*
 * Tests how particle effects emit, age, move, stop and pass commands on to child effects. Time
 * reaches an effect in two ways: Simulate advances it by a given span and leaves it paused, while
 * Play hands it to the running world, which the tests advance with Frames. Simulate starts over
 * and takes children along unless its later arguments say otherwise. Expected counts and positions
 * are worked out from the settings, so sample times are usually chosen a little past an emission
 * to keep rounding from deciding the result.
 */
#include <gtest/gtest.h>

#include "engine/core/Exception.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/Time.h"
#include "support/WorldFixture.h"

using Engine::ParticleSystem;
using Engine::Vector3;

namespace {

// Gives each test the same quiet emitter, so that a test turns on only the emission, shape or
// gravity it is about.
class ParticleSystemTest : public Testing::WorldFixture {
protected:
    // An effect set up before its object wakes: no rate emission, particles straight
    // along +z at 2 units/s for 1 s, not played on awake.
    ParticleSystem& Effect(const char* name = "fx", Engine::Transform* parent = nullptr) {
        auto& go = Create(name, parent);
        // The object is inactive while the component is added and set up. On an active object the
        // component could wake first and start playing with its default settings.
        go.SetActive(false);
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.main.playOnAwake = false;
        ps.main.startLifetime = 1;
        ps.main.startSpeed = 2;
        ps.emission.rateOverTime = 0;
        ps.shape.shapeType = ParticleSystem::ShapeType::None;
        go.SetActive(true);
        return ps;
    }
};

}  // namespace

TEST_F(ParticleSystemTest, ABurstEmitsItsCountAndSimulateAdvancesByTheGivenTime) {
    auto& ps = Effect();
    // A burst is given as time and count, optionally followed by the number of repeats and the
    // interval between them. This one releases 30 particles at time 0.
    ps.emission.bursts = {{0, 30}};
    ps.Simulate(0.25f);
    ASSERT_EQ(ps.particleCount(), 30);
    EXPECT_TRUE(ps.isPaused());
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.age, 0.25f, 1e-6f);
        // 0.25 s at 2 units/s along z.
        EXPECT_NEAR(p.position.z, 0.5f, 1e-5f);
    }
    ps.Simulate(0.5f, true, false);  // on from where it was
    EXPECT_NEAR(ps.particles()[0].age, 0.75f, 1e-6f);
    EXPECT_NEAR(ps.time(), 0.75f, 1e-6f);
    // The age reaches 0.75 + 0.3 = 1.05 s, just over the lifetime of 1 s.
    ps.Simulate(0.3f, true, false);  // past the lifetime
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Simulate(0.1f);  // restart: the burst comes again
    EXPECT_EQ(ps.particleCount(), 30);
    Frames(10);  // a simulated effect is left to its caller
    EXPECT_NEAR(ps.particles()[0].age, 0.1f, 1e-6f);
}

TEST_F(ParticleSystemTest, EmissionFollowsTheRateAndRepeatingBursts) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleSystem::Burst> bursts;
        float seconds;
        int expected;
    };
    // Rate emission starts one interval in, not at 0: at 10 per second the particles come at 0.1,
    // 0.2 and so on to 2.0, which makes 20. Three repeats of 5 come at 0.1, 0.3 and 0.5. A repeat
    // count of 0 goes on until the cycle ends. In the last row the rate gives 4 particles by 1.0
    // and the bursts at 0 and 1.0 give 2 each, 8 in all.
    const Case cases[] = {
        {"rate 10 for 2 s", 10, {}, 2.05f, 20},
        {"three repeats of 5", 0, {{0.1f, 5, 3, 0.2f}}, 0.95f, 15},
        {"repeats end with the cycle", 0, {{0.5f, 1, 0, 0.2f}}, 0.99f, 3},  // 0.5, 0.7, 0.9
        {"a burst comes round every cycle", 0, {{0.1f, 4}}, 2.5f, 12},
        {"rate and burst together", 4, {{0, 2}}, 1.1f, 8},  // 0.25 … 1.0 and two bursts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& ps = Effect();
        ps.main.duration = 1;
        ps.main.loop = true;
        // Longer than the longest case of 2.5 s, so no particle dies and the live count equals the
        // number emitted.
        ps.main.startLifetime = 10;
        ps.emission.rateOverTime = c.rate;
        ps.emission.bursts.assign(c.bursts.begin(), c.bursts.end());
        ps.Simulate(c.seconds);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, TheSameSpanGivesTheSameParticlesHoweverItIsCut) {
    auto& ps = Effect();
    ps.main.gravityModifier = 1;
    ps.main.startLifetime = 0.8f;
    ps.emission.rateOverTime = 25;
    ps.emission.bursts = {{0.3f, 7}};
    ps.shape = {ParticleSystem::ShapeType::Cone, 0.5f, 30};
    // The cone gives particles random starts, so both runs need the same seed set before they
    // begin.
    ps.SetRandomSeed(7);
    ps.Simulate(1.2f);
    const auto whole = ps.particles();
    ps.SetRandomSeed(7);
    // Restarts without advancing, so that the slices below can all continue with restart off.
    ps.Simulate(0, true, true);
    for (int i = 0; i < 12; ++i) ps.Simulate(0.1f, true, false);
    ASSERT_EQ(ps.particleCount(), static_cast<int>(whole.size()));
    // Keeps the comparison from passing on next to nothing. The burst of 0.3 s is dead by 1.1 s,
    // so the rate leaves about 25 · 0.8 = 20 particles at 1.2 s.
    ASSERT_GT(whole.size(), 10u);
    // Particles are compared by index, so the order in the list must match as well as the values.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_NEAR(ps.particles()[i].age, whole[i].age, 1e-4f);
        EXPECT_NEAR((ps.particles()[i].position - whole[i].position).magnitude(), 0, 1e-3f) << i;
    }
}

TEST_F(ParticleSystemTest, GravityPullsDownInTheWorldWhateverTheSimulationSpace) {
    for (const auto space :
         {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
        SCOPED_TRACE(static_cast<int>(space));
        auto& ps = Effect();
        ps.main.simulationSpace = space;
        ps.main.startSpeed = 0;
        ps.main.gravityModifier = 1;
        ps.emission.bursts = {{0, 1}};
        ps.transform().SetEulerAngles({0, 0, 180});  // upside down: local down is world up
        ps.Simulate(0.5f);
        // The exact fall ½·g·t² for 0.5 s, about 1.226 units. Adding velocity and then position in
        // steps of 1/60 s would give about 1.267, far outside the tolerance.
        const float fallen = 0.5f * 9.81f * 0.25f;
        // World positions go down in y. Local positions are read in the frame of the upside-down
        // object, where the same fall points to +y.
        const float sign = space == ParticleSystem::SimulationSpace::World ? -1.0f : 1.0f;
        EXPECT_NEAR(ps.particles().at(0).position.y, sign * fallen, 1e-4f);
        EXPECT_NEAR(ps.particles().at(0).velocity.y, sign * 9.81f * 0.5f, 1e-4f);
    }
}

TEST_F(ParticleSystemTest, AOneShotEffectPlaysOutAndStops) {
    auto& ps = Effect();
    ps.main.loop = false;
    ps.main.duration = 0.5f;
    ps.main.startLifetime = 0.3f;
    ps.emission.bursts = {{0, 10}};
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    // The three waits end at about 0.2, 0.4 and 0.6 s: before the particles die at 0.3, between
    // that and the end of the 0.5 s duration, and after both.
    Frames(FramesFor(0.2));
    EXPECT_EQ(ps.particleCount(), 10);
    Frames(FramesFor(0.2));
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());  // until its duration is over
    Frames(FramesFor(0.2));
    EXPECT_TRUE(ps.isStopped());
    ps.Play();  // plays again from the start
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutUnlessToldToClear) {
    auto& ps = Effect();
    ps.emission.rateOverTime = 30;
    ps.Play();
    Frames(FramesFor(0.5));
    const int alive = ps.particleCount();
    ASSERT_GT(alive, 10);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    // Emission ended at 0.5 s and this is 1.2 s. Particles born before 0.2 s are gone, those born
    // between 0.2 and 0.5 s still live. The wait after it ends at 1.6 s, when the last has died
    // and the effect counts as stopped.
    Frames(FramesFor(0.7));  // the oldest have outlived their second
    EXPECT_GT(ps.particleCount(), 0);
    EXPECT_LT(ps.particleCount(), alive);
    Frames(FramesFor(0.4));
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    Frames(FramesFor(0.5));
    ps.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, UnscaledEffectsRunThroughAFrozenGame) {
    struct Case {
        bool unscaled;
        int expected;
    };
    for (const Case c : {Case{true, 10}, Case{false, 0}}) {
        SCOPED_TRACE(c.unscaled);
        auto& ps = Effect();
        ps.main.useUnscaledTime = c.unscaled;
        ps.emission.rateOverTime = 10;
        Engine::Time::SetTimeScale(0);
        ps.Play();
        // Ten particles come at 0.1 to 1.0 s, and the first dies only at 1.1 s, so at 1.05 s all
        // ten are alive. With scaled time the clock stands still and nothing is emitted.
        Frames(FramesFor(1.05));
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST_F(ParticleSystemTest, ChildEffectsFollowTheirParentWhenAsked) {
    auto& parent = Effect("confetti");
    auto& child = Effect("sparks", &parent.transform());
    parent.emission.bursts = child.emission.bursts = {{0, 3}};
    // The second argument set to false leaves the children out.
    parent.Simulate(0.1f, false);
    EXPECT_EQ(child.particleCount(), 0);
    EXPECT_TRUE(child.isStopped());
    parent.Simulate(0.1f);
    EXPECT_EQ(child.particleCount(), 3);
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    parent.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(child.isStopped());
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindAMovingEmitter) {
    for (const auto space :
         {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
        auto& ps = Effect();
        auto& drawn = ps.gameObject().AddComponent<Engine::ParticleSystemRenderer>();
        ps.main.simulationSpace = space;
        ps.main.startSpeed = 0;
        ps.emission.bursts = {{0, 1}};
        ps.transform().SetPosition({5, 0, 0});
        ps.Simulate(0.1f);
        // The emitter moves after the burst. A world-space particle keeps x = 5; a local one keeps
        // position 0 relative to the emitter and is therefore drawn at -5.
        ps.transform().SetPosition({-5, 0, 0});
        ps.Simulate(0.1f, true, false);
        const float expected = space == ParticleSystem::SimulationSpace::World ? 5.0f : 0.0f;
        EXPECT_NEAR(ps.particles().at(0).position.x, expected, 1e-5f);
        // The renderer's bounds are in world space for both settings, unlike the particle
        // positions above.
        EXPECT_NEAR(drawn.bounds().center.x,
                    space == ParticleSystem::SimulationSpace::World ? 5.0f : -5.0f, 1e-5f);
        EXPECT_NEAR(drawn.bounds().size().x, ps.main.startSize, 1e-5f);
    }
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWithTheObjectAndDeactivationClears) {
    // Built without Effect(), because this test relies on the component's defaults: play on awake
    // and some emission by rate.
    auto& go = Create("blood");
    go.SetActive(false);
    auto& ps = go.AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isStopped());
    go.SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    Frames(FramesFor(0.5));
    EXPECT_GT(ps.particleCount(), 0);
    go.SetActive(false);
    EXPECT_TRUE(ps.isStopped());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, TheParticleCapAndBadTimesAreRespected) {
    auto& ps = Effect();
    ps.main.maxParticles = 5;
    ps.emission.bursts = {{0, 50}};
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 5);
    EXPECT_THROW(ps.Simulate(-1), Engine::Exception);
    // Comparisons with NaN are false, so a check for negative times alone would let it through.
    EXPECT_THROW(ps.Simulate(std::nanf("")), Engine::Exception);
}
