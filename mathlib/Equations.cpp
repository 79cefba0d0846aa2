#include "mathlib/Equations.h"

#include <cmath>

#include "mathlib/Complex.h"

namespace Vortil {
namespace {

template <typename F>
struct CubicConstants;
template <>
struct CubicConstants<float> {
    static constexpr float HalfSqrt3 = 0.8660254f;
};
template <>
struct CubicConstants<double> {
    static constexpr double HalfSqrt3 = 0.8660254037844385;
};

// Cardano's formula in complex arithmetic, one path for one and for three real roots.
// F is the precision of every intermediate value.
template <typename F>
int SolveNormalizedCubic(float& x0, float& x1, float& x2, float a, float b, float c, float d,
                         float epsilon) {
    using C = ComplexNumber<F>;

    // Depressed cubic t³ + 3P·t + 2Q = 0 with x = t − B/3.
    const F k = F(1) / F(a);
    const F B = k * F(b);
    const F Cn = k * F(c);
    const F D = k * F(d);
    const F P = (Cn - B * B / 3) / 3;
    const F Q = (D - B * Cn / 3 + 2 * B * B * B / 27) / 2;
    const F delta = P * P * P + Q * Q;

    C s0, s1;
    C(delta, 0).Sqrt(s0, s1);
    const C u0 = C::CreateAdd(C(-Q, 0), s0);
    const C v0 = C::CreateAdd(C(-Q, 0), s1);
    C U[3], V[3];
    u0.CubicRoot(U[0], U[1], U[2]);
    v0.CubicRoot(V[0], V[1], V[2]);

    // For real coefficients one of these pairs sums to a real value; take the one whose
    // imaginary parts cancel best, the earlier pair winning a tie (except the very first).
    constexpr int pairs[6][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 2}};
    auto imaginarySum = [&](int p) { return std::abs(U[pairs[p][0]].i + V[pairs[p][1]].i); };
    int best = imaginarySum(0) < imaginarySum(1) ? 0 : 1;
    for (int p = 2; p < 6; ++p)
        if (imaginarySum(p) < imaginarySum(best)) best = p;
    const C u = U[pairs[best][0]];
    const C v = V[pairs[best][1]];
    const F e = imaginarySum(best);

    const F h = -B / 3;
    const C omega(F(-0.5), CubicConstants<F>::HalfSqrt3);
    const C omega2(F(-0.5), -CubicConstants<F>::HalfSqrt3);
    const C w1 = C::CreateAdd(u, v);
    const C w2 = C::CreateAdd(C::CreateMul(omega2, u), C::CreateMul(omega, v));
    const C w3 = C::CreateAdd(C::CreateMul(omega, u), C::CreateMul(omega2, v));
    const F eps = F(epsilon);

    float* slots[3] = {&x0, &x1, &x2};
    for (float* slot : slots) *slot = Equations::NoRoot;
    int found = 0;
    if (e < eps) *slots[found++] = static_cast<float>(h + w1.r);
    if (std::abs(w2.i) < eps) *slots[found++] = static_cast<float>(h + w2.r);
    if (std::abs(w3.i) < eps) *slots[found++] = static_cast<float>(h + w3.r);
    return found;
}

}  // namespace

int Equations::SolveLinear(float& x, float a, float b) {
    if (a != 0) {
        x = -b / a;
        return 1;
    }
    x = NoRoot;
    return 0;
}

int Equations::SolveQuadratic(float& x0, float& x1, float a, float b, float c) {
    if (a == 0) {
        x1 = NoRoot;
        if (b != 0) {
            x0 = -c / b;
            return 1;
        }
        x0 = NoRoot;
        return 0;
    }
    const float disc = b * b + (a * -4.0f) * c;
    if (disc < 0) {
        x0 = x1 = NoRoot;
        return 0;
    }
    // The square root takes the sign that avoids cancellation; the second root then
    // comes from the product of the roots, c / a.
    const float s = b < 0 ? std::sqrt(disc) : -std::sqrt(disc);
    x0 = (s - b) / (a + a);
    // a·x² = 0: the double root 0, where c / (x0·a) would be 0/0.
    x1 = (b == 0 && c == 0) ? 0.0f : c / (x0 * a);
    return 2;
}

int Equations::SolveCubic(float& x0, float& x1, float& x2, float a, float b, float c, float d,
                          float epsilon) {
    if (std::abs(a) < epsilon) {
        x2 = NoRoot;
        return SolveQuadratic(x0, x1, b, c, d);
    }
    return SolveNormalizedCubic<float>(x0, x1, x2, a, b, c, d, epsilon);
}

int Equations::SolveCubicD(float& x0, float& x1, float& x2, float a, float b, float c, float d,
                           float epsilon) {
    if (a == 0) {
        x2 = NoRoot;
        return SolveQuadratic(x0, x1, b, c, d);
    }
    return SolveNormalizedCubic<double>(x0, x1, x2, a, b, c, d, epsilon);
}

}  // namespace Vortil
