// Nearest points on lines and line segments, in 2-D and 3-D. A line is given by its
// start lineBegin and its direction-and-length lineVector: its points are
// lineBegin + t·lineVector, and the segment is the part with t from 0 to 1. A zero
// lineVector is the single point lineBegin, at t = 0.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Vortil {

class GeometryUtil {
public:
    // t of the point of the infinite line nearest to `point`.
    static float GetNearestTimeInLine(Engine::Vector2 lineBegin, Engine::Vector2 lineVector,
                                      Engine::Vector2 point);
    static float GetNearestTimeInLine(Engine::Vector3 lineBegin, Engine::Vector3 lineVector,
                                      Engine::Vector3 point);

    // The same t held within 0 to 1.
    static float GetNearestTimeInLineSegment(Engine::Vector2 lineBegin, Engine::Vector2 lineVector,
                                             Engine::Vector2 point);
    static float GetNearestTimeInLineSegment(Engine::Vector3 lineBegin, Engine::Vector3 lineVector,
                                             Engine::Vector3 point);

    // The point of the segment nearest to `point`.
    static Engine::Vector2 GetNearestInLineSegment(Engine::Vector2 lineBegin,
                                                   Engine::Vector2 lineVector,
                                                   Engine::Vector2 point);
    static Engine::Vector3 GetNearestInLineSegment(Engine::Vector3 lineBegin,
                                                   Engine::Vector3 lineVector,
                                                   Engine::Vector3 point);
};

}  // namespace Vortil
