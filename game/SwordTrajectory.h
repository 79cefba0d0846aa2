// A ribbon mesh behind a moving blade. Each ManualUpdate records the world positions of
// the blade's tip and root, stamped with the wall clock, in a ring buffer; the mesh is
// rebuilt from two order-2 B-splines through those samples, cut into cross-sections
// every `timeStep` seconds over the last `timeRange` seconds and joined with two-sided
// quads. Vertices alternate tip, root (in this object's local space); the last pair is
// the newest sample. Seconds, world units.
//
// States: inert (before ManualStart, or with pointCapacity < 2: ManualUpdate does
// nothing) → armed (ManualStart; the first sample fills every slot, so the first mesh
// collapses onto the local origin) → running (each sample replaces the oldest).
// A further ManualStart re-arms it with fresh buffers and a fresh mesh.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class SwordTrajectory : public Engine::Component {
public:
    // Wall-clock time in 100-nanosecond ticks.
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

    int pointCapacity = 0;   // samples kept; below 2 the component stays inert
    float timeRange = 0;     // seconds of history drawn; finite
    float timeStep = 0;      // seconds between cross-sections; > 0 when active
    Engine::Ref<Engine::MeshRenderer> renderer;
    Engine::Ref<Engine::MeshFilter> meshFilter;
    std::vector<Engine::Vector3> tipTrajectory;
    std::vector<Engine::Vector3> rootTrajectory;
    std::vector<DateTime> times;
    int pointIndex = 0;      // slot written next = slot of the oldest sample
    std::shared_ptr<Engine::Material> bladeMaterial;
    std::shared_ptr<Engine::Mesh> mesh;   // "SwordTrajectory"
    std::vector<Engine::Vector3> vertices;
    std::vector<int> indices;
    bool empty = false;      // armed, no sample taken yet

    // Stores the material and, with pointCapacity >= 2, allocates the ring and a fresh
    // mesh for `meshFilter`, drawn by `renderer` with `bladeMaterial`. `tip` and `root`
    // are passed again to every ManualUpdate. Bad settings or missing parts throw
    // std::invalid_argument / Engine::Exception, leaving the component inert.
    void ManualStart(std::shared_ptr<Engine::Material> bladeMaterial, Engine::Transform& tip,
                     Engine::Transform& root);
    // Takes one sample of `tip` and `root` and rebuilds the mesh. `deltaTime` is unused:
    // the time axis is the wall clock.
    void ManualUpdate(float deltaTime, Engine::Transform& tip, Engine::Transform& root);
    // Rebuilds the mesh from the ring; `latestTime` is the newest sample's time.
    void UpdateMesh(DateTime latestTime);

    // Where the time stamps come from (the system clock unless replaced, as tests do).
    void SetClock(std::function<DateTime()> clock) { clock_ = std::move(clock); }

private:
    std::function<DateTime()> clock_;
    // Scratch lists of one rebuild, kept to spare their allocations.
    std::vector<Engine::Vector3> tipPoints_, rootPoints_;
    std::vector<float> sampleTimes_;
};
