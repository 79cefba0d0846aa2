#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr double kMinDuration = 1e-3;  // keeps a zero duration from looping forever

// Orders (time, count) entries by time, equal times keeping their order: a stable
// insertion sort, which needs no buffer (a step's entries are few, and mostly in order
// already: each source adds its own in time order).
void SortByTime(PooledVector<std::pair<double, int>>& entries) {
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const auto entry = entries[i];
        std::size_t j = i;
        for (; j > 0 && entry.first < entries[j - 1].first; --j) entries[j] = entries[j - 1];
        entries[j] = entry;
    }
}
}  // namespace

template <typename F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // The tree is listed first (what f does may change it), in a list kept between calls
    // unless a call is already using it.
    PooledVector<ParticleSystem*> own;
    PooledVector<ParticleSystem*>& tree = treeInUse_ ? own : treeScratch_;
    const bool outer = !treeInUse_;
    treeInUse_ = true;
    tree.clear();
    gameObject().ForEachComponentInChildren<ParticleSystem>(
        false, [&](ParticleSystem& p) { tree.push_back(&p); });
    if (std::find(tree.begin(), tree.end(), this) == tree.end()) tree.insert(tree.begin(), this);
    struct Release {
        bool& inUse;
        bool outer;
        ~Release() {
            if (outer) inUse = false;
        }
    } release{treeInUse_, outer};
    for (std::size_t i = 0; i < tree.size(); ++i) f(*tree[i]);
}

void ParticleSystem::Restart() {
    particles_.clear();
    time_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::EndIfDone() {
    if ((state_ == State::Playing || state_ == State::Stopping) && !emitting_ &&
        particles_.empty()) {
        state_ = State::Stopped;
        time_ = 0;
        rateCarry_ = 0;
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Stopped) p.Restart();
        // A finished one-shot effect starts a new cycle.
        if (!p.emitting_ && !p.main.loop &&
            p.time_ >= std::max<double>(p.main.duration, kMinDuration)) {
            p.time_ = 0;
            p.rateCarry_ = 0;
        }
        p.emitting_ = true;
        p.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.emitting_ = false;
        if (behavior == StopBehavior::StopEmittingAndClear) p.particles_.clear();
        if (p.state_ == State::Stopped) return;
        p.state_ = State::Stopping;
        p.EndIfDone();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing || p.state_ == State::Stopping) p.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.particles_.clear();
        if (p.state_ == State::Stopping) p.EndIfDone();
    });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    if (!std::isfinite(t) || t < 0)
        throw Exception("particle Simulate: time must be finite and >= 0");
    ForTree(withChildren, [t, restart](ParticleSystem& p) {
        if (restart || p.state_ == State::Stopped) {
            p.Restart();
            p.emitting_ = true;
        }
        p.Advance(t);
        p.state_ = State::Paused;
    });
}

void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    seed_ = seed;
    random_.seed(seed);
}

void ParticleSystem::FrameStep(float deltaTime, float unscaledDeltaTime) {
    if (state_ != State::Playing && state_ != State::Stopping) return;
    Advance(main.useUnscaledTime ? unscaledDeltaTime : deltaTime);
    EndIfDone();
}

void ParticleSystem::Move(Particle& p, double dt) const {
    Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
    if (main.simulationSpace == SimulationSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    const float step = static_cast<float>(dt);
    const Vector3 v1 = p.velocity + gravity * step;
    // Exact under constant acceleration: the mean of the two velocities.
    p.position += (p.velocity + v1) * (0.5f * step);
    p.velocity = v1;
    p.age += step;
}

void ParticleSystem::Emit(int count, double remaining) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int n = 0; n < count; ++n) {
        if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
        Vector3 position = Vector3::zero;
        Vector3 direction = Vector3::forward;
        switch (shape.shapeType) {
            case ShapeType::None:
                break;
            case ShapeType::Sphere: {
                // A uniform direction, and a radius that fills the ball evenly.
                const float z = 2 * unit(random_) - 1, a = 2 * Mathf::PI * unit(random_);
                const float ring = std::sqrt(std::max(0.0f, 1 - z * z));
                direction = {ring * std::cos(a), ring * std::sin(a), z};
                position = direction * (shape.radius * std::cbrt(unit(random_)));
                break;
            }
            case ShapeType::Cone: {
                const float r = std::sqrt(unit(random_)), a = 2 * Mathf::PI * unit(random_);
                position = {std::cos(a) * r * shape.radius, std::sin(a) * r * shape.radius, 0};
                // Points further out on the disc lean further out, up to the cone's angle.
                const float tilt = shape.angle * Mathf::Deg2Rad * r;
                direction = {std::cos(a) * std::sin(tilt), std::sin(a) * std::sin(tilt),
                             std::cos(tilt)};
                break;
            }
        }
        Particle p;
        p.lifetime = main.startLifetime;
        p.size = main.startSize;
        p.color = main.startColor;
        if (main.simulationSpace == SimulationSpace::World) {
            p.position = transform().TransformPoint(position);
            p.velocity = transform().TransformDirection(direction) * main.startSpeed;
        } else {
            p.position = position;
            p.velocity = direction * main.startSpeed;
        }
        Move(p, remaining);
        if (p.age < p.lifetime) particles_.push_back(p);
    }
}

void ParticleSystem::Advance(double dt) {
    if (!(dt > 0)) return;
    // The particles already alive move through the whole step.
    for (Particle& p : particles_) Move(p, dt);
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const double duration = std::max<double>(main.duration, kMinDuration);
    double done = 0;  // seconds of the step accounted for
    while (emitting_ && done < dt) {
        const double start = time_;
        const double end = std::min(duration, start + (dt - done));
        // Emission times inside [start, end), taken in time order so that the random
        // draws do not depend on how the span is cut.
        emissions_.clear();
        if (emission.enabled) {
            if (emission.rateOverTime > 0) {
                const double rate = emission.rateOverTime;
                for (int j = 1;; ++j) {
                    const double at = start + (j - rateCarry_) / rate;
                    if (at >= end) {
                        rateCarry_ += rate * (end - start) - (j - 1);
                        break;
                    }
                    emissions_.emplace_back(at, 1);
                }
            }
            for (const Burst& b : emission.bursts) {
                const double interval = std::max<double>(b.repeatInterval, kMinDuration);
                for (int r = 0; b.cycles == 0 || r < b.cycles; ++r) {
                    const double at = b.time + r * interval;
                    if (at >= end) break;
                    if (at >= start) emissions_.emplace_back(at, b.count);
                }
            }
            SortByTime(emissions_);
            for (const auto& [at, count] : emissions_) Emit(count, dt - (done + at - start));
        }
        done += end - start;
        time_ = end;
        if (time_ >= duration) {
            if (main.loop) {
                time_ = 0;  // a new cycle: its bursts come round again
            } else {
                emitting_ = false;
                time_ = duration;
            }
        }
    }
}

void ParticleSystem::OnEnable() {
    world().System<RenderRegistry>().Add(*this);
    if (main.playOnAwake && state_ == State::Stopped) Play(false);
}

void ParticleSystem::OnDisable() {
    world().System<RenderRegistry>().Remove(*this);
    Stop(false, StopBehavior::StopEmittingAndClear);
}

}  // namespace Engine
