#include "mathlib/Equations.h"

#include <cmath>
#include <type_traits>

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

template <typename F>
F NormSquared(const ComplexNumber<F>& z) {
    return z.r * z.r + z.i * z.i;
}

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
    if constexpr (std::is_same_v<F, float>) {
        // Roots of some thousands and more, or a tiny leading coefficient, take these
        // steps past the float range and the roots would be lost; double holds them.
        if (!std::isfinite(delta * delta) || !std::isfinite(NormSquared(u0)) ||
            !std::isfinite(NormSquared(v0)))
            return SolveNormalizedCubic<double>(x0, x1, x2, a, b, c, d, epsilon);
    }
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
    // A root beyond the float range is not reported.
    auto accept = [&](bool real, F root) {
        if (real && std::isfinite(static_cast<float>(root)))
            *slots[found++] = static_cast<float>(root);
    };
    accept(e < eps, h + w1.r);
    accept(std::abs(w2.i) < eps, h + w2.r);
    accept(std::abs(w3.i) < eps, h + w3.r);
    return found;
}

}  // namespace

int Equations::SolveLinear(float& x, float a, float b) {
    x = NoRoot;
    if (a == 0 || !std::isfinite(a) || !std::isfinite(b)) return 0;
    const float root = -b / a;
    if (!std::isfinite(root)) return 0;  // beyond the float range
    x = root;
    return 1;
}

namespace {

// Whether a float step lost nothing to its range: finite, and normal unless it is an
// exact zero (exactZero: a factor was 0).
bool Clean(float v, bool exactZero) {
    return std::isfinite(v) && (std::isnormal(v) || (v == 0 && exactZero));
}

// Whether the float sum of two products holds: both clean, or one underflowed so far
// below the other (at least 2^-100, with either below 2^-126) that it could not have
// changed the sum.
bool SumHolds(float p, bool pExactZero, float q, bool qExactZero) {
    const bool pClean = Clean(p, pExactZero), qClean = Clean(q, qExactZero);
    if (pClean && qClean) return true;
    constexpr float kDominant = 0x1p-100f;
    return (pClean && std::abs(p) >= kDominant && std::isfinite(q)) ||
           (qClean && std::abs(q) >= kDominant && std::isfinite(p));
}

// The quadratic in double, for coefficients whose float steps overflow or underflow: the
// squares and products of any float coefficients are exact or nearly so in double, so no
// scaling is needed. The same sign-aware formula as in float: q = (s − b) / 2 with s
// of the sign opposite to b's, x0 = q / a, x1 = c / q. A root beyond the float range is
// not reported.
int SolveQuadraticInDouble(float& x0, float& x1, double a, double b, double c) {
    x0 = x1 = Equations::NoRoot;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return 0;
    const double s = b < 0 ? std::sqrt(disc) : -std::sqrt(disc);
    const double q = (s - b) / 2;
    // q is 0 only for b = c = 0: the double root 0.
    const float roots[2] = {static_cast<float>(q / a), q == 0 ? 0.0f : static_cast<float>(c / q)};
    float* slots[2] = {&x0, &x1};
    int found = 0;
    for (float root : roots)
        if (std::isfinite(root)) *slots[found++] = root;
    return found;
}

}  // namespace

int Equations::SolveQuadratic(float& x0, float& x1, float a, float b, float c) {
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) {
        x0 = x1 = NoRoot;
        return 0;
    }
    if (a == 0) {
        x1 = NoRoot;
        return SolveLinear(x0, b, c);
    }
    const float bb = b * b;
    const float fourA = a * -4.0f;
    const float fourAc = fourA * c;
    if (Clean(fourA, false) && SumHolds(bb, b == 0, fourAc, c == 0)) {
        const float disc = bb + fourAc;
        if (disc < 0) {
            x0 = x1 = NoRoot;
            return 0;
        }
        // The square root takes the sign that avoids cancellation; the second root then
        // comes from the product of the roots, c / a.
        const float s = b < 0 ? std::sqrt(disc) : -std::sqrt(disc);
        const float r0 = (s - b) / (a + a);
        // a·x² = 0: the double root 0, where c / (x0·a) would be 0/0.
        const bool zeroRoot = b == 0 && c == 0;
        const float r1 = zeroRoot ? 0.0f : c / (r0 * a);
        if (std::isfinite(disc) && Clean(r0, zeroRoot) && Clean(r1, c == 0)) {
            x0 = r0;
            x1 = r1;
            return 2;
        }
    }
    return SolveQuadraticInDouble(x0, x1, a, b, c);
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
