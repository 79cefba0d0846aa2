// The game's random numbers: one seeded source for everything random in play (bullet
// spreads, effects that want variety), so that a run repeats exactly with its seed. The
// draws are computed here, not by the standard library's distributions, whose results
// differ between library versions. Main thread only.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    Random() = delete;

    // Restarts the sequence; the same seed gives the same draws. Before any call the
    // seed is 1.
    static void InitState(std::uint64_t seed);

    // A uniform number in [0, 1).
    static float value();
    // A uniform float in [min, max] (the order of the ends does not matter).
    static float Range(float min, float max);
    // A uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // 32 uniform bits, to seed a generator of one's own.
    static std::uint32_t NextUInt();

    // Where the sequence stands: the seed and the raw draws taken since it was set. Two
    // sources with the same seed and draw count give the same numbers from here on.
    static std::uint64_t Seed();
    static std::uint64_t Draws();
};

}  // namespace Engine
