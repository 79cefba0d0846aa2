// An axis-aligned 2-D rectangle given by its minimum corner and size: screen and viewport
// areas (origin bottom-left, y up), UI layout, texture regions. Units are the caller's
// (pixels, or fractions of the viewport).
//
// Contains() is half-open: the minimum edges are inside, the maximum edges outside, so
// rectangles that tile an area never both claim a point. == is exact.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

struct Rect {
    float x = 0.0f;  // minimum x
    float y = 0.0f;  // minimum y
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Edge setters keep the opposite edge where it is.
    constexpr void SetXMin(float value) { width += x - value, x = value; }
    constexpr void SetYMin(float value) { height += y - value, y = value; }
    constexpr void SetXMax(float value) { width = value - x; }
    constexpr void SetYMax(float value) { height = value - y; }
    constexpr void SetCenter(Vector2 c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }

    // Whether `point` lies inside (half-open, see above). With allowInverse, a rectangle
    // of negative width or height counts as the same area with its corners swapped;
    // without, such a rectangle contains nothing.
    bool Contains(Vector2 point, bool allowInverse = false) const;
    // The z of the point is ignored.
    bool Contains(Vector3 point, bool allowInverse = false) const {
        return Contains(Vector2{point.x, point.y}, allowInverse);
    }
    // Whether the two rectangles share some area (touching edges do not count).
    bool Overlaps(const Rect& other, bool allowInverse = false) const;

    std::string ToString() const;  // "(x:x.xx, y:y.yy, width:w.ww, height:h.hh)"

    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

std::ostream& operator<<(std::ostream& out, const Rect& rect);

}  // namespace Engine
