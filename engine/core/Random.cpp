#include "engine/core/Random.h"

#include <random>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {

// mt19937_64's output is fixed by the standard for a given seed, unlike the distributions.
struct Sequence {
    std::mt19937_64 source{1};
    std::uint64_t seed = 1;
    std::uint64_t draws = 0;
};

Sequence& State() {
    return EngineContext::Current().Part<Sequence>();
}

// One raw draw, counted.
std::uint64_t Draw() {
    Sequence& s = State();
    ++s.draws;
    return s.source();
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    Sequence& s = State();
    s.source.seed(seed);
    s.seed = seed;
    s.draws = 0;
}

std::uint64_t Random::Seed() {
    return State().seed;
}

std::uint64_t Random::Draws() {
    return State().draws;
}

std::uint32_t Random::NextUInt() {
    return static_cast<std::uint32_t>(Draw() >> 32);
}

float Random::value() {
    // The top 24 bits fill a float's mantissa exactly, so the result stays below 1.
    return static_cast<float>(Draw() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    // Inclusive of both ends: 2^24 + 1 steps over the span.
    const double u = static_cast<double>(Draw() >> 40) / 16777215.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = Draw();
    while (draw >= limit) draw = Draw();
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(draw % span));
}

}  // namespace Engine
