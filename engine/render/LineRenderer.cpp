/*
 * Stores the line's points and computes the world box around them. Both single-point accessors
 * check the index first and throw before touching the list.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "engine/scene/GameObject.h"

namespace Engine {

namespace {
void CheckIndex(int index, int count) {
    if (index < 0 || index >= count)
        throw std::out_of_range(fmt::format("line position {} outside 0 … {}", index, count - 1));
}
}  // namespace

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) throw std::out_of_range(fmt::format("line position count {} is negative", count));
    positions_.resize(static_cast<std::size_t>(count), Vector3::zero);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    // Checked before the cast, which would turn a negative index into a huge one.
    CheckIndex(index, positionCount());
    positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index, positionCount());
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) { positions_.assign(positions.begin(), positions.end()); }

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return Bounds(transform().position(), Vector3::zero);
    const Matrix4x4 toWorld = useWorldSpace_ ? Matrix4x4::identity : transform().localToWorldMatrix();
    // Starts at the first point, since an empty box at the origin would stretch the result to
    // include the origin.
    Bounds box(toWorld.MultiplyPoint3x4(positions_[0]), Vector3::zero);
    for (const Vector3& p : positions_) box.Encapsulate(toWorld.MultiplyPoint3x4(p));
    // Widths may be negative, so their sizes count: 0.2 and -0.5 with multiplier 2 expand by 1.
    // The points are already placed, so the object's scale does not affect the width.
    box.Expand(std::max(std::abs(startWidth_), std::abs(endWidth_)) * std::abs(widthMultiplier_));
    return box;
}

}  // namespace Engine
