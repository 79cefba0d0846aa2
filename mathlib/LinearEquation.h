// Tridiagonal linear systems A·x = b, solved by elimination without pivoting. A is a
// flat list of 3n floats: row r holds a[3r] (below the diagonal), a[3r+1] (the diagonal)
// and a[3r+2] (above it); a[0] and a[3n−1] lie outside the matrix and are ignored. The
// right-hand side holds floats, or 3-D vectors solved component by component.
#pragma once

#include <span>

#include "engine/math/Vector3.h"

namespace Vortil {

class LinearEquation {
public:
    // Solves for n = x.size() unknowns into x; aSrc and bSrc are not changed. A zero
    // pivot gives infinities or NaN. Throws std::out_of_range when aSrc holds fewer than
    // 3n or bSrc fewer than n entries.
    static void SolveTridiagonal(std::span<const float> aSrc, std::span<const float> bSrc,
                                 std::span<float> x);
    static void SolveTridiagonal(std::span<const float> aSrc,
                                 std::span<const Engine::Vector3> bSrc,
                                 std::span<Engine::Vector3> x);

    // Logs the system as one entry, one tab-separated line per row with b in the same
    // column on every line. Needs n = a.size() / 3 >= 2 and b.size() >= n, else throws
    // std::out_of_range.
    static void DumpTridiagonal(std::span<const float> a, std::span<const float> b);
    static void DumpTridiagonal(std::span<const float> a, std::span<const Engine::Vector3> b);
};

}  // namespace Vortil
