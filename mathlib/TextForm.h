// How the library writes numbers into its texts (ToString, Dump): fixed-point with a
// given number of decimals ("F1", "F2", "F3") or the shortest round-trip default form,
// always with the point as decimal separator, whatever the locale.
#pragma once

#include <string>

#include <fmt/format.h>

namespace Vortil {

struct TextForm {
    static std::string Default(float v) { return fmt::format("{}", v); }

    static std::string Fixed(float v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }

    // A 3-D vector as "(x, y, z)", each component with `decimals` decimals.
    template <typename V>
        requires requires(const V& v) { v.x + v.y + v.z; }
    static std::string Fixed(const V& v, int decimals) {
        return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", v.x, decimals, v.y, decimals, v.z,
                           decimals);
    }
};

}  // namespace Vortil
