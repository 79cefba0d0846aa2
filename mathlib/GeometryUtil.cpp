#include "mathlib/GeometryUtil.h"

namespace Vortil {
namespace {

using Engine::Vector2;
using Engine::Vector3;

template <typename V>
float NearestTime(V lineBegin, V lineVector, V point) {
    const float lengthSquared = V::Dot(lineVector, lineVector);
    // A zero vector would give 0/0; the line is then only its start.
    if (lengthSquared == 0.0f) return 0.0f;
    return -V::Dot(lineVector, lineBegin - point) / lengthSquared;
}

float Held(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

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
