/*
 * Converts float colours to bytes, blends byte colours and formats both kinds as text; the stream
 * operators print what ToString returns.
 */
#include "engine/math/Color.h"

#include <ostream>

#include <fmt/format.h>

namespace Engine {

namespace {

std::uint8_t ToByte(float unit) {
    // Clamping first keeps the cast in range: 0.2 gives 51, 1.5 gives 255.
    return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(unit) * 255.0f));
}

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is an int and may be negative: 200 to 100 at 0.25 gives 175. At t = 3 the
    // value is -100, clamped to 0.
    const float value = a + (b - a) * t;
    return static_cast<std::uint8_t>(Mathf::Clamp(Mathf::RoundToInt(value), 0, 255));
}

}  // namespace

std::string Color::ToString() const {
    return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", r, g, b, a);
}

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

Color32 Color32::Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
    return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t),
            LerpByte(x.a, y.a, t)};
}

std::string Color32::ToString() const { return fmt::format("RGBA({}, {}, {}, {})", r, g, b, a); }

std::ostream& operator<<(std::ostream& out, Color c) { return out << c.ToString(); }
std::ostream& operator<<(std::ostream& out, Color32 c) { return out << c.ToString(); }

}  // namespace Engine
