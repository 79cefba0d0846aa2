/*
 * Records a trail's points and measures the box around them. Record drops expired points from the
 * front and adds at most one at the back, so the list stays in order of birth as long as `now`
 * does not go backwards.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/scene/GameObject.h"

namespace Engine {

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range(fmt::format("trail position {} outside 0 … {}", index, positionCount() - 1));
    return points_[static_cast<std::size_t>(index)].position;
}

float TrailRenderer::AgeOf(int index, double now) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range(fmt::format("trail position {} outside 0 … {}", index, positionCount() - 1));
    return static_cast<float>(now - points_[static_cast<std::size_t>(index)].birthTime);
}

void TrailRenderer::Record(double now) {
    // Points are oldest first, so the old ones are a prefix.
    const auto alive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.birthTime <= time_; });
    // Done before the early return, so a trail that has stopped emitting still runs out.
    points_.erase(points_.begin(), alive);
    if (!emitting_ || time_ <= 0) return;
    const Vector3 here = transform().position();
    // Measured from the last recorded point, not from the last frame, so slow movement adds up: at
    // 0.1, steps of 0.04 in a line record on the third (0.12).
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance_)
        points_.push_back({here, now});
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Bounds(transform().position(), Vector3::zero);
    Bounds box(points_[0].position, Vector3::zero);
    for (const Point& p : points_) box.Encapsulate(p.position);
    // The setters accept negative widths, so the wider end is chosen by absolute value.
    box.Expand(std::max(std::abs(startWidth_), std::abs(endWidth_)) * std::abs(widthMultiplier_));
    return box;
}

}  // namespace Engine
