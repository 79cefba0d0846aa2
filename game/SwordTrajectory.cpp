#include "game/SwordTrajectory.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Exception.h"
#include "engine/scene/Transform.h"
#include "mathlib/BSpline3d.h"

namespace {

SwordTrajectory::DateTime Now() {
    return std::chrono::time_point_cast<SwordTrajectory::Ticks>(std::chrono::system_clock::now());
}

double SecondsBetween(SwordTrajectory::DateTime from, SwordTrajectory::DateTime to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void SwordTrajectory::ManualStart(std::shared_ptr<Engine::Material> material, Engine::Transform&,
                                  Engine::Transform&) {
    bladeMaterial = std::move(material);
    empty = true;
    tipTrajectory.clear();
    rootTrajectory.clear();
    times.clear();
    if (pointCapacity < 2) return;

    // A step that is not positive would never reach the newest sample.
    if (!(timeStep > 0) || !std::isfinite(timeStep))
        throw std::invalid_argument("SwordTrajectory: timeStep must be > 0");
    if (!std::isfinite(timeRange)) throw std::invalid_argument("SwordTrajectory: timeRange must be finite");
    if (!meshFilter) throw Engine::Exception("SwordTrajectory: meshFilter is missing");
    if (!renderer) throw Engine::Exception("SwordTrajectory: renderer is missing");

    const auto capacity = static_cast<std::size_t>(pointCapacity);
    tipTrajectory.resize(capacity);
    rootTrajectory.resize(capacity);
    times.resize(capacity);

    mesh = std::make_shared<Engine::Mesh>("SwordTrajectory");
    meshFilter->SetSharedMesh(mesh);
    renderer->SetSharedMaterial(bladeMaterial);
    vertices.clear();
    indices.clear();
}

void SwordTrajectory::ManualUpdate(float, Engine::Transform& tip, Engine::Transform& root) {
    if (tipTrajectory.empty()) return;

    const Engine::Vector3 tipPosition = tip.position();
    const Engine::Vector3 rootPosition = root.position();
    const DateTime now = clock_ ? clock_() : Now();
    const int capacity = static_cast<int>(tipTrajectory.size());
    // pointIndex may have been set from data; keep it inside the ring.
    if (pointIndex < 0 || pointIndex >= capacity) pointIndex = 0;

    if (empty) {
        empty = false;
        std::fill(tipTrajectory.begin(), tipTrajectory.end(), tipPosition);
        std::fill(rootTrajectory.begin(), rootTrajectory.end(), rootPosition);
        std::fill(times.begin(), times.end(), now);
    } else {
        tipTrajectory[pointIndex] = tipPosition;
        rootTrajectory[pointIndex] = rootPosition;
        times[pointIndex] = now;
    }
    if (++pointIndex == capacity) pointIndex = 0;

    UpdateMesh(now);
}

void SwordTrajectory::UpdateMesh(DateTime latestTime) {
    const int capacity = static_cast<int>(tipTrajectory.size());
    if (capacity == 0 || !mesh) return;
    const DateTime oldest = times[pointIndex];
    const auto total = static_cast<float>(SecondsBetween(oldest, latestTime));

    // The samples oldest first, in this object's space, on a time axis from 0.
    const Engine::Matrix4x4 toLocal = transform().worldToLocalMatrix();
    tipPoints_.clear();
    rootPoints_.clear();
    sampleTimes_.clear();
    for (int i = 0; i < capacity; ++i) {
        const int slot = (i + pointIndex) % capacity;
        tipPoints_.push_back(toLocal.MultiplyPoint3x4(tipTrajectory[slot]));
        rootPoints_.push_back(toLocal.MultiplyPoint3x4(rootTrajectory[slot]));
        sampleTimes_.push_back(static_cast<float>(SecondsBetween(oldest, times[slot])));
    }
    const Vortil::BSpline3d tipCurve(tipPoints_, sampleTimes_, 2, false);
    const Vortil::BSpline3d rootCurve(rootPoints_, sampleTimes_, 2, false);

    // Cross-sections from timeRange before the newest sample; before the oldest sample the
    // curves clamp, so a short history piles its first sections onto the oldest one.
    vertices.clear();
    float t = total - timeRange;
    if (t < total) {
        do {
            vertices.push_back(tipCurve.Evaluate(t));
            vertices.push_back(rootCurve.Evaluate(t));
            const float next = t + timeStep;
            if (next == t) break;  // a step lost in the time's precision would never end
            t = next;
        } while (t < total);
    }
    vertices.push_back(tipCurve.Evaluate(total));
    vertices.push_back(rootCurve.Evaluate(total));

    // Each quad between two cross-sections in both windings, seen from either side.
    indices.clear();
    const int pairs = static_cast<int>(vertices.size()) / 2;
    for (int k = 0; k + 1 < pairs; ++k) {
        const int c = 2 * k;
        indices.insert(indices.end(), {c, c + 1, c + 2, c + 2, c + 1, c, c + 2, c + 1, c + 3, c + 3, c + 1, c + 2});
    }

    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetTriangles(indices, 0, true);
}
