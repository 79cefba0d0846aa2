// The grid index nearest a coordinate given in cells, halves away from zero, as std::lround
// rounds: the built-in player's grids look millions of points up per level, and the library
// call cost more than the look-up. For coordinates well inside the int range.
#pragma once

namespace Game {

inline int NearestIndex(float cells) {
    const int toward = static_cast<int>(cells);  // toward zero
    // Exact: below 2^23 the fraction is representable, above it there is none.
    const float rest = cells - static_cast<float>(toward);
    if (rest >= 0.5f) return toward + 1;
    if (rest <= -0.5f) return toward - 1;
    return toward;
}

}  // namespace Game
