// Complex numbers for the cubic equation solvers: Complex in single precision,
// ComplexD in double precision. Angles in radians.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

namespace Vortil {

template <typename F>
struct ComplexConstants;

template <>
struct ComplexConstants<float> {
    static constexpr float Pi = 3.1415927f;
    static constexpr float OneThird = 0.33333334f;
    static constexpr float TwoPiOverThree = 2.0943952f;
};

template <>
struct ComplexConstants<double> {
    static constexpr double Pi = 3.141592653589793;
    static constexpr double OneThird = 0.3333333333333333;
    static constexpr double TwoPiOverThree = 2.0943951023931953;
};

template <typename F>
struct ComplexNumber {
    F r = 0;  // real part
    F i = 0;  // imaginary part

    constexpr ComplexNumber() = default;
    constexpr explicit ComplexNumber(F real) : r(real) {}
    constexpr ComplexNumber(F real, F imaginary) : r(real), i(imaginary) {}

    static constexpr ComplexNumber CreateConjucate(const ComplexNumber& a) { return {a.r, -a.i}; }
    static constexpr ComplexNumber CreateAdd(const ComplexNumber& a, const ComplexNumber& b) {
        return {a.r + b.r, a.i + b.i};
    }
    static constexpr ComplexNumber CreateMul(const ComplexNumber& a, const ComplexNumber& b) {
        return {a.r * b.r - a.i * b.i, a.i * b.r + a.r * b.i};
    }

    constexpr void Conjugate() { i = -i; }
    constexpr void Add(const ComplexNumber& a) {
        r += a.r;
        i += a.i;
    }
    constexpr void Sub(const ComplexNumber& a) {
        r -= a.r;
        i -= a.i;
    }
    constexpr void Mul(const ComplexNumber& a) { *this = CreateMul(*this, a); }
    constexpr void Madd(const ComplexNumber& a, const ComplexNumber& b) { Add(CreateMul(a, b)); }

    std::string ToString() const { return fmt::format("({:.3f}, {:.3f})", r, i); }

    // The two square roots, the second half a turn from the first.
    void Sqrt(ComplexNumber& x0, ComplexNumber& x1) const {
        const F m = ModulusPower(F(0.5), [](F norm) { return std::sqrt(std::sqrt(norm)); });
        const F half = std::atan2(i, r) / 2;
        x0 = {m * std::cos(half), m * std::sin(half)};
        x1 = {m * std::cos(half + ComplexConstants<F>::Pi),
              m * std::sin(half + ComplexConstants<F>::Pi)};
    }

    // The three cube roots, a third of a turn apart; x0 is the principal one.
    void CubicRoot(ComplexNumber& x0, ComplexNumber& x1, ComplexNumber& x2) const {
        const F m = ModulusPower(ComplexConstants<F>::OneThird, [](F norm) {
            return std::pow(std::sqrt(norm), ComplexConstants<F>::OneThird);
        });
        const F phi0 = std::atan2(i, r) / 3;
        const F phi1 = phi0 + ComplexConstants<F>::TwoPiOverThree;
        const F phi2 = phi1 + ComplexConstants<F>::TwoPiOverThree;
        x0 = {m * std::cos(phi0), m * std::sin(phi0)};
        x1 = {m * std::cos(phi1), m * std::sin(phi1)};
        x2 = {m * std::cos(phi2), m * std::sin(phi2)};
    }

    void CubicRoot(ComplexNumber& x) const {
        ComplexNumber unused1, unused2;
        CubicRoot(x, unused1, unused2);
    }

private:
    // |z|^power. `direct` computes it from r² + i²; where that square overflows (finite
    // parts of more than about the square root of the type's largest value), the modulus
    // is taken apart as big · |z / big| with big the larger part, so no power is lost.
    template <typename Direct>
    F ModulusPower(F power, Direct direct) const {
        const F norm = r * r + i * i;
        if (!std::isinf(norm) || !std::isfinite(r) || !std::isfinite(i)) return direct(norm);
        const F big = std::max(std::abs(r), std::abs(i));
        const F x = r / big, y = i / big;
        return std::pow(big, power) * std::pow(std::sqrt(x * x + y * y), power);
    }
};

using Complex = ComplexNumber<float>;
using ComplexD = ComplexNumber<double>;

}  // namespace Vortil
