/*
 * Checks complex roots and arithmetic in single and in double precision, the typed suite putting
 * each number type through the same test bodies. Roots are judged either against known values or
 * by multiplying them back up to the input, and ExpectNear compares the two components separately.
 * The later tests pin arithmetic on small integers exactly, and then the text form.
 */
#include "mathlib/Complex.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Vortil {
namespace {

template <typename C>
class ComplexTest : public testing::Test {};
using Precisions = testing::Types<Complex, ComplexD>;
TYPED_TEST_SUITE(ComplexTest, Precisions);

template <typename C>
void ExpectNear(const C& actual, double r, double i, double tolerance = 1e-5) {
    // A tolerance of 0 passes only when the values are equal, which the arithmetic test relies on.
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.i, i, tolerance);
}

TYPED_TEST(ComplexTest, CubeRootsOfEightComeInTurnOrderFromTheRealOne) {
    using C = TypeParam;
    C x0, x1, x2;
    C(8, 0).CubicRoot(x0, x1, x2);
    const double third = 2.0943951023931953;
    ExpectNear(x0, 2, 0);
    // third is 2π/3, so x1 is about (−1, 1.732) and x2 about (−1, −1.732).
    ExpectNear(x1, 2 * std::cos(third), 2 * std::sin(third));
    ExpectNear(x2, 2 * std::cos(2 * third), 2 * std::sin(2 * third));

    C principal;
    C(8, 0).CubicRoot(principal);
    EXPECT_EQ(principal.r, x0.r);
    EXPECT_EQ(principal.i, x0.i);
}

TYPED_TEST(ComplexTest, EachCubeRootCubedGivesTheValueBack) {
    using C = TypeParam;
    const C value(-3, 4);
    C roots[3];
    value.CubicRoot(roots[0], roots[1], roots[2]);
    for (const C& root : roots) {
        C cube = root;
        cube.Mul(root);
        cube.Mul(root);
        ExpectNear(cube, -3, 4, 1e-4);
    }
}

TYPED_TEST(ComplexTest, SquareRootsLieHalfATurnApart) {
    using C = TypeParam;
    struct Case {
        C value;
        double r0, i0;
    };
    // (2 + i)² = 3 + 4i. The first root of −4 must be +2i, not −2i, and zero gives zero twice.
    const Case cases[] = {{C(3, 4), 2, 1}, {C(-4, 0), 0, 2}, {C(9, 0), 3, 0}, {C(0, 0), 0, 0}};
    for (const Case& c : cases) {
        C x0, x1;
        c.value.Sqrt(x0, x1);
        ExpectNear(x0, c.r0, c.i0);
        ExpectNear(x1, -c.r0, -c.i0);
    }
}

// A size whose square is past the type's range: 1e30 for float, 1e300 for double.
template <typename C>
constexpr double kHuge = sizeof(C) == sizeof(ComplexD) ? 1e300 : 1e30;

TYPED_TEST(ComplexTest, RootsOfValuesWhoseSquareOverflowsAreStillRoots) {
    using C = TypeParam;
    const double h = kHuge<C>;
    const C values[] = {C(h, 0), C(-h, 0), C(0, -h), C(h, h), C(-h / 2, h)};
    for (const C& z : values) {
        SCOPED_TRACE(testing::Message() << "z = (" << z.r << ", " << z.i << ")");
        // hypot avoids squaring 1e300, which would overflow even in double.
        const double modulus = std::hypot(double(z.r), double(z.i));
        // Scaled to the value, because near 1e30 neighbouring floats lie far more than 1e-5 apart.
        const double tolerance = 1e-5 * modulus;
        C s0, s1;
        z.Sqrt(s0, s1);
        for (const C& s : {s0, s1}) ExpectNear(C::CreateMul(s, s), z.r, z.i, tolerance);
        C roots[3];
        z.CubicRoot(roots[0], roots[1], roots[2]);
        for (const C& root : roots) {
            C cube = root;
            cube.Mul(root);
            cube.Mul(root);
            ExpectNear(cube, z.r, z.i, tolerance);
        }
    }
}

TYPED_TEST(ComplexTest, ArithmeticFollowsTheComplexRules) {
    using C = TypeParam;
    const C a(1, 2), b(3, -4);
    // (1 + 2i)(3 − 4i) = 3 + 8 + (6 − 4)i, exact in either precision.
    ExpectNear(C::CreateMul(a, b), 11, 2, 0);
    ExpectNear(C::CreateAdd(a, b), 4, -2, 0);
    ExpectNear(C::CreateConjucate(a), 1, -2, 0);
    ExpectNear(C(5), 5, 0, 0);

    // x carries over from step to step, so one wrong operation also upsets the checks after it.
    C x = a;
    x.Madd(a, b);  // (1, 2) + (11, 2)
    ExpectNear(x, 12, 4, 0);
    x.Sub(b);
    ExpectNear(x, 9, 8, 0);
    x.Conjugate();
    ExpectNear(x, 9, -8, 0);
    x.Mul(C(0, 1));
    ExpectNear(x, 8, 9, 0);
    x.Add(a);
    ExpectNear(x, 9, 11, 0);
}

TYPED_TEST(ComplexTest, ToStringWritesThreeDecimalsWithAPoint) {
    using C = TypeParam;
    EXPECT_EQ(C(1, -0.5).ToString(), "(1.000, -0.500)");
    EXPECT_EQ(C(-12.34567, 0.0004).ToString(), "(-12.346, 0.000)");
}

}  // namespace
}  // namespace Vortil
