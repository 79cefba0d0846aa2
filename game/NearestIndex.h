// The grid index nearest a coordinate given in cells, halves away from zero, as std::lround
// rounds: the built-in player's grids look millions of points up per level, and the library
// call cost more than the look-up. A coordinate that is not a number, or beyond ±2^30
// cells, gives -1: off every grid (a cast of it to int would be undefined).
#pragma once

namespace Game {

inline int NearestIndex(float cells) {
    if (!(cells > -1073741824.0f && cells < 1073741824.0f)) return -1;
    const int toward = static_cast<int>(cells);  // toward zero
    // Exact: below 2^23 the fraction is representable, above it there is none.
    const float rest = cells - static_cast<float>(toward);
    if (rest >= 0.5f) return toward + 1;
    if (rest <= -0.5f) return toward - 1;
    return toward;
}

}  // namespace Game
