/*
 * Projects a point onto a line and, for segments, limits the result to the two ends. The 2-D and
 * 3-D overloads share one template that yields the line parameter t; the segment versions clamp
 * that t, and the nearest-point versions turn the clamped t into a position. No state is kept
 * between calls.
 */
#include "mathlib/GeometryUtil.h"

#include <cmath>

namespace Vortil {
namespace {

using Engine::Vector2;
using Engine::Vector3;

bool IsZero(Vector2 v) {
    return v.x == 0 && v.y == 0;
}
bool IsZero(Vector3 v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Widening one factor of each product makes the multiplication itself run in double, where the
// product of two floats is exact.
double Dot(Vector2 a, Vector2 b) {
    return double(a.x) * b.x + double(a.y) * b.y;
}
double Dot(Vector3 a, Vector3 b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

template <typename V>
float NearestTime(V lineBegin, V lineVector, V point) {
    // A zero vector would give 0/0; the line is then only its start.
    if (IsZero(lineVector)) return 0.0f;
    // The offset runs from the point to the line's start, which is why both quotients below are
    // negated. Start (0, 0), vector (4, 0) and point (1, 3) give offset (-1, -3), along -4, length
    // squared 16 and t = 0.25.
    const V offset = lineBegin - point;
    const float lengthSquared = V::Dot(lineVector, lineVector);
    const float along = V::Dot(lineVector, offset);
    // Very short or very long vectors take the float squares out of range (1e-25 squares
    // to 0); double holds the square of any float.
    const bool inRange = std::isnormal(lengthSquared) && std::isfinite(along) &&
                         (along == 0 || std::isnormal(along));
    if (inRange) return -along / lengthSquared;
    return static_cast<float>(-Dot(lineVector, offset) / Dot(lineVector, lineVector));
}

// A NaN fails both comparisons and comes back unchanged.
float Held(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

}  // namespace

float GeometryUtil::GetNearestTimeInLine(Vector2 lineBegin, Vector2 lineVector, Vector2 point) {
    return NearestTime(lineBegin, lineVector, point);
}
float GeometryUtil::GetNearestTimeInLine(Vector3 lineBegin, Vector3 lineVector, Vector3 point) {
    return NearestTime(lineBegin, lineVector, point);
}

float GeometryUtil::GetNearestTimeInLineSegment(Vector2 lineBegin, Vector2 lineVector,
                                                Vector2 point) {
    return Held(NearestTime(lineBegin, lineVector, point));
}
float GeometryUtil::GetNearestTimeInLineSegment(Vector3 lineBegin, Vector3 lineVector,
                                                Vector3 point) {
    return Held(NearestTime(lineBegin, lineVector, point));
}

Vector2 GeometryUtil::GetNearestInLineSegment(Vector2 lineBegin, Vector2 lineVector,
                                              Vector2 point) {
    return lineBegin + lineVector * GetNearestTimeInLineSegment(lineBegin, lineVector, point);
}
Vector3 GeometryUtil::GetNearestInLineSegment(Vector3 lineBegin, Vector3 lineVector,
                                              Vector3 point) {
    return lineBegin + lineVector * GetNearestTimeInLineSegment(lineBegin, lineVector, point);
}

}  // namespace Vortil
