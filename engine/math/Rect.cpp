/*
 * Tests points and other rectangles against a rectangle's edges, and formats rectangles as text.
 * With allowInverse, both tests work on copies whose inverted corners Normalized has swapped.
 */
#include "engine/math/Rect.h"

#include <ostream>

#include <fmt/format.h>

namespace Engine {

namespace {

// The same area with non-negative width and height.
Rect Normalized(const Rect& r) {
    // x 5 with width -3 has edges 5 and 2, and becomes x 2, width 3.
    return Rect::MinMaxRect(Mathf::Min(r.xMin(), r.xMax()), Mathf::Min(r.yMin(), r.yMax()),
                            Mathf::Max(r.xMin(), r.xMax()), Mathf::Max(r.yMin(), r.yMax()));
}

}  // namespace

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    const Rect r = allowInverse ? Normalized(*this) : *this;
    return point.x >= r.xMin() && point.x < r.xMax() && point.y >= r.yMin() && point.y < r.yMax();
}

bool Rect::Overlaps(const Rect& other, bool allowInverse) const {
    const Rect a = allowInverse ? Normalized(*this) : *this;
    const Rect b = allowInverse ? Normalized(other) : other;
    // The spans must overlap on both axes; 0 to 2 against 2 to 4 fails because 2 < 2 is false.
    return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() &&
           b.yMin() < a.yMax();
}

std::string Rect::ToString() const {
    return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", x, y, width, height);
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) { return out << rect.ToString(); }

}  // namespace Engine
