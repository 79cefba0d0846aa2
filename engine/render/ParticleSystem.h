// A particle effect, simulated on the CPU: particles are emitted at a rate and in bursts
// from a shape, fly with their start speed under gravity, and die at the end of their
// lifetime. Seconds, world units; particle positions are in world space, or in the
// object's local space with SimulationSpace::Local (they then move with the object).
//
// States: Stopped (no particles, time 0) → Play → Playing (advances each frame on scaled
// or, with useUnscaledTime, real frame time; emits while its time is inside `duration`,
// or always when looping) → a non-looping effect past its duration stays Playing until
// its last particle dies, then Stopped. Stop ends emission (isPlaying false at once)
// and the particles left live out their lives; StopEmittingAndClear also removes them.
// Simulate advances by a given time and leaves the effect Paused: whoever calls it drives
// the effect from then on (Play resumes the automatic advance). Deactivating the object
// (or disabling the component) stops and clears the effect; with playOnAwake, becoming
// active again plays it.
//
// Emission within a step happens at the exact times the rate and the bursts give, and
// each new particle is moved on by the rest of the step, so results do not depend on how
// a span of time is cut into steps. Random draws come from the effect's own seeded
// generator: the same seed and steps give the same particles.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    enum class State { Stopped, Playing, Stopping, Paused };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };
    enum class SimulationSpace { Local, World };
    enum class ShapeType { None, Sphere, Cone };

    struct Particle {
        Vector3 position;
        Vector3 velocity;  // units per second
        float age = 0;     // seconds
        float lifetime = 1;
        float size = 1;
        Color color = Color::white;
    };

    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 1;
        int cycles = 1;  // 0 repeats for the whole cycle
        float repeatInterval = 0.01f;
    };

    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white;
        float gravityModifier = 0;  // times 9.81 units/s² downwards
        int maxParticles = 1000;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
    };

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        PooledVector<Burst> bursts;
    };

    // Emits from the object's position: None along +z; Sphere from inside the sphere,
    // outwards; Cone from a disc of `radius` across z, within `angle` degrees of +z.
    struct ShapeModule {
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1;
        float angle = 25;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;

    // Plays this effect (and those on child objects when asked). A stopped effect starts
    // from time 0; a paused or stopping one goes on from where it is, emitting again.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes the particles; the state stays.
    void Clear(bool withChildren = true);
    // Advances by `t` seconds (from time 0 with no particles when `restart`); a stopped
    // effect starts emitting. Leaves the effect Paused. `t` must be finite and >= 0
    // (Engine::Exception).
    void Simulate(float t, bool withChildren = true, bool restart = true);

    State state() const { return state_; }
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return emitting_ && state_ != State::Stopped; }
    // Seconds into the current cycle.
    float time() const { return static_cast<float>(time_); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const PooledVector<Particle>& particles() const { return particles_; }

    std::uint32_t randomSeed() const { return seed_; }
    // Reseeds the generator (takes effect now).
    void SetRandomSeed(std::uint32_t seed);

    // One automatic frame step, by scaled or real frame time as useUnscaledTime says.
    // Called by RenderRegistry for playing and stopping effects.
    void FrameStep(float deltaTime, float unscaledDeltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PooledVector<ParticleSystem*> treeScratch_;  // ForTree's list, kept between calls
    bool treeInUse_ = false;
    void Advance(double dt);
    void Emit(int count, double remaining);
    void Move(Particle& p, double dt) const;
    void Restart();
    void EndIfDone();
    template <typename F>
    void ForTree(bool withChildren, F&& f);

    PooledVector<Particle> particles_;
    PooledVector<std::pair<double, int>> emissions_;  // scratch: (time in cycle, count) of one step
    State state_ = State::Stopped;
    bool emitting_ = false;
    double time_ = 0;       // seconds into the cycle
    double rateCarry_ = 0;  // fraction of a rate particle owed
    std::uint32_t seed_ = 1;
    std::mt19937 random_{1};
    bool registered_ = false;
};

}  // namespace Engine
