// Real roots of linear, quadratic and cubic equations with single-precision
// coefficients, highest power first. Each solver writes every output slot and returns
// the number of roots found; the roots come first and an empty slot holds NoRoot.
#pragma once

#include <limits>

namespace Vortil {

class Equations {
public:
    // The lowest finite float: the value of an output slot that holds no root.
    static constexpr float NoRoot = std::numeric_limits<float>::lowest();

    // a·x + b = 0.
    static int SolveLinear(float& x, float a, float b);

    // a·x² + b·x + c = 0. A double root is reported twice.
    static int SolveQuadratic(float& x0, float& x1, float a, float b, float c);

    // a·x³ + b·x² + c·x + d = 0 by Cardano's formula in single precision. A leading
    // coefficient below epsilon in size falls back to the quadratic; a candidate root
    // counts only when its imaginary part is below epsilon. The order of the roots is
    // not fixed.
    static int SolveCubic(float& x0, float& x1, float& x2, float a, float b, float c, float d,
                          float epsilon = 0.01f);

    // The same in double precision, falling back to the quadratic only when a is 0.
    static int SolveCubicD(float& x0, float& x1, float& x2, float a, float b, float c, float d,
                           float epsilon = 0.01f);
};

}  // namespace Vortil
