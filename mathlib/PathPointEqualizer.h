// Resamples a polyline of 3-D points into points spaced stepLength apart along the path,
// measured by arc length across its corners. Units are the points' (world units).
#pragma once

#include <span>
#include <vector>

#include "engine/math/Vector3.h"

namespace Vortil {

class PathPointEqualizer {
public:
    // The first point, then one point every stepLength along the path while the path
    // lasts. The last point of the polyline is never added, not even when a step lands on
    // it exactly (a step that lands exactly on an inner corner gives that corner). Fewer
    // than 2 points give an empty list. The work stops after 10000 steps and segment
    // crossings: then a "TooLongPath" error is logged and the points so far returned
    // (a very long path for the step, or a step of 0 or less, which never advances).
    static std::vector<Engine::Vector3> Equalize(std::span<const Engine::Vector3> points,
                                                 float stepLength);
};

}  // namespace Vortil
