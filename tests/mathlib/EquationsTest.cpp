/*
 * Pins the linear, quadratic and cubic solvers: how many real roots they report, where they write
 * them and what the spare slots hold. A solver fills its reference arguments, returns the count
 * and marks unused slots with NoRoot; slots are usually preloaded with 123 so that one left
 * unwritten shows up. Some tables compare with a tolerance, others bit for bit, where even a
 * change in rounding is a failure. The cubic tests go through Solve, which keeps both the written
 * order and a sorted copy.
 */
#include "mathlib/Equations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace Vortil {
namespace {

// Written out as a literal instead of taken from Equations, so the tables below don't move along
// with the solver's own constant if that changes.
constexpr float kNoRoot = -3.4028235e38f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The exact bits, so that -0 and 0 differ too.
std::uint32_t Bits(float x) {
    return std::bit_cast<std::uint32_t>(x);
}

TEST(EquationsTest, NoRootMarkerIsTheLowestFloat) {
    EXPECT_EQ(Equations::NoRoot, kNoRoot);
}

TEST(EquationsTest, SolveLinearFindsTheRootUnlessTheSlopeIsZero) {
    struct Case {
        float a, b;
        int count;
        float x;
    };
    // 2x − 4 = 0 gives 2 and −4x + 1 = 0 gives 0.25. With a zero slope the count is 0 even for 0x
    // + 0, which every x satisfies.
    const Case cases[] = {{0, 5, 0, kNoRoot}, {2, -4, 1, 2}, {-4, 1, 1, 0.25f}, {0, 0, 0, kNoRoot}};
    for (const Case& c : cases) {
        float x = 123;
        EXPECT_EQ(Equations::SolveLinear(x, c.a, c.b), c.count) << c.a << "x + " << c.b;
        EXPECT_EQ(x, c.x) << c.a << "x + " << c.b;
    }
}

TEST(EquationsTest, SolveQuadraticReportsRootsFirstAndMarksTheRest) {
    struct Case {
        float a, b, c;
        int count;
        float x0, x1;
    };
    // The slot order is part of the contract and is not ascending: x² − 3x + 2 gives 2 then 1,
    // while x² − 4 gives −2 then 2. When a is 0 the linear root goes into the first slot and the
    // second is marked.
    const Case cases[] = {
        {1, -3, 2, 2, 2, 1},
        {1, 2, 1, 2, -1, -1},            // a double root is reported twice
        {1, 0, 1, 0, kNoRoot, kNoRoot},  // no real root
        {0, 2, -4, 1, 2, kNoRoot},       // linear
        {0, 0, 3, 0, kNoRoot, kNoRoot},  // no equation at all
        {1, 0, -4, 2, -2, 2},
        {3, 0, 0, 2, 0, 0},  // a·x² = 0: the double root 0, not 0/0
        {-2, 0, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        float x0 = 123, x1 = 123;
        SCOPED_TRACE(testing::Message() << c.a << "x² + " << c.b << "x + " << c.c);
        EXPECT_EQ(Equations::SolveQuadratic(x0, x1, c.a, c.b, c.c), c.count);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(x1, c.x1);
    }
}

TEST(EquationsTest, SolveQuadraticKeepsItsExactResultsOnOrdinaryCoefficients) {
    // Results recorded bit for bit before the solver learned to survive overflow; the
    // form that does must not touch them.
    struct Case {
        float a, b, c;
        int count;
        float x0, x1;
    };
    // These are the solver's own results, not ideal roots. Multiplying x² − 3x + 2 by 1e10 leaves
    // the true roots at 2 and 1, yet the recorded values are one or two last-place steps off. The
    // row for x² + x expects a negative zero as its second root, which an ordinary float
    // comparison could not tell from 0.
    const Case cases[] = {
        {1, -3, 2, 2, 0x1p+1f, 0x1p+0f},
        {2, 5, -3, 2, -0x1.8p+1f, 0x1p-1f},
        {1, 2, 1, 2, -0x1p+0f, -0x1p+0f},
        {0.5f, -1.25f, 0.125f, 2, 0x1.32a476p+1f, 0x1.ab7146p-4f},
        {3, 0, -12, 2, -0x1p+1f, 0x1p+1f},
        {1, -10000.0001f, 1, 2, 0x1.388p+13f, 0x1.a36e2ep-14f},
        {1e-3f, 1, 1, 2, -0x1.f37fdep+9f, -0x1.0041aap+0f},
        {7, 3, -11, 2, -0x1.7c6ccep+0f, 0x1.0eb5f4p+0f},
        {1, 1, 0, 2, -0x1p+0f, -0x0p+0f},
        {-2.5f, 0.7f, 3.1f, 2, 0x1.432756p+0f, -0x1.f6f284p-1f},
        {1e10f, -3e10f, 2e10f, 2, 0x1.000002p+1f, 0x1.fffffcp-1f},
        {1e-10f, 1, -1, 2, -0x1.2a05f2p+33f, 0x1p+0f},
        {4, 4, 1, 2, -0x1p-1f, -0x1p-1f},
        {1, 0.1f, -0.2f, 2, -0x1p-1f, 0x1.99999ap-2f},
        {1e18f, 1e9f, -1, 2, -0x1.bcc306p-30f, 0x1.53c48cp-31f},
        {1, 1e19f, 1, 2, -0x1.158e46p+63f, -0x1.d83c96p-64f},
    };
    for (const Case& c : cases) {
        float x0 = 123, x1 = 123;
        SCOPED_TRACE(testing::Message() << c.a << "x² + " << c.b << "x + " << c.c);
        EXPECT_EQ(Equations::SolveQuadratic(x0, x1, c.a, c.b, c.c), c.count);
        EXPECT_EQ(Bits(x0), Bits(c.x0)) << x0;
        EXPECT_EQ(Bits(x1), Bits(c.x1)) << x1;
    }
}

TEST(EquationsTest, SolveQuadraticHoldsWhereTheFloatStepsOverflowOrUnderflow) {
    struct Case {
        const char* what;
        float a, b, c;
        int count;
        // For the row with one root out of range, the other root is about −1e30 / 1e-30 = −1e60,
        // which no float holds. The solver then counts only −1e-30 and moves it to the first slot.
        float x0, x1;  // relative tolerance 1e-6
    };
    // Squaring 1e20 gives 1e40, past the float maximum of about 3.4e38, and squaring 1e-30 gives
    // 0. The rows with equal-sized coefficients reduce to x² + x − 1, so scaling alone must not
    // change the roots. A coefficient that is infinite or not a number must give no roots and two
    // markers.
    const Case cases[] = {
        {"b² overflows", 1, 1e20f, 1, 2, -1e20f, -1e-20f},
        {"all squares overflow", 1e30f, 1e30f, -1e30f, 2, -1.6180340f, 0.6180340f},
        {"all squares underflow", 1e-20f, 1e-20f, -1e-20f, 2, -1.6180340f, 0.6180340f},
        {"no real root, squares underflow", 1e-30f, 1e-30f, 1e-30f, 0, kNoRoot, kNoRoot},
        {"b = c = 0 after underflow", 1e30f, 1e-30f, 0, 2, 0, 0},
        {"b² underflows beside a zero c", 1, -1e-30f, 0, 2, 1e-30f, 0},
        {"one root beyond the float range", 1e-30f, 1e30f, 1, 1, -1e-30f, kNoRoot},
        {"linear root beyond the float range", 0, 1e-30f, 1e30f, 0, kNoRoot, kNoRoot},
        {"a not a number", kNaN, 1, 1, 0, kNoRoot, kNoRoot},
        {"b not a number", 1, kNaN, -1, 0, kNoRoot, kNoRoot},
        {"c not a number", 1, 1, kNaN, 0, kNoRoot, kNoRoot},
        {"a infinite", kInf, 1, -1, 0, kNoRoot, kNoRoot},
        {"b infinite", 1, -kInf, 1, 0, kNoRoot, kNoRoot},
        {"c infinite", 1, 0, -kInf, 0, kNoRoot, kNoRoot},
        {"linear, b not a number", 0, kNaN, 1, 0, kNoRoot, kNoRoot},
    };
    for (const Case& c : cases) {
        float x0 = 123, x1 = 123;
        SCOPED_TRACE(testing::Message()
                     << c.what << ": " << c.a << "x² + " << c.b << "x + " << c.c);
        EXPECT_EQ(Equations::SolveQuadratic(x0, x1, c.a, c.b, c.c), c.count);
        // The tolerance shrinks with the expected value, so an expected 0 must be met exactly. A
        // slot holding not-a-number fails as well, because no comparison with it is true.
        EXPECT_NEAR(x0, c.x0, 1e-6f * std::abs(c.x0));
        EXPECT_NEAR(x1, c.x1, 1e-6f * std::abs(c.x1));
    }
}

TEST(EquationsTest, SolveQuadraticAvoidsCancellationForASmallRoot) {
    // Roots 1e4 and 1e-4: the textbook formula loses the small one entirely in floats.
    float x0, x1;
    // In floats b becomes −10000 and b² − 4ac = 1e8 − 4 rounds back to 1e8, so subtracting its
    // square root from 10000 leaves 0. Since the product of the roots is c / a = 1, the small root
    // is still recoverable as 1 / 1e4.
    ASSERT_EQ(Equations::SolveQuadratic(x0, x1, 1, -10000.0001f, 1), 2);
    EXPECT_NEAR(x0, 1e4f, 1e-2f);
    EXPECT_NEAR(x1, 1e-4f, 1e-8f);
}

using CubicSolver = int (*)(float&, float&, float&, float, float, float, float, float);

// One solver call seen two ways: slots shows the order and the markers, while roots holds just the
// reported values, so tables can list them in ascending order.
struct CubicResult {
    int count;
    std::vector<float> roots;  // sorted
    std::vector<float> slots;  // as written
};

CubicResult Solve(CubicSolver solver, float a, float b, float c, float d) {
    float x[3] = {123, 123, 123};
    CubicResult result;
    // The last argument is the epsilon, fixed at 0.01 for all the cubic tests. The nearly
    // quadratic test depends on it, since its leading coefficient of 0.001 lies below.
    result.count = solver(x[0], x[1], x[2], a, b, c, d, 0.01f);
    result.slots.assign(x, x + 3);
    // The count is clamped to 0..3, so a wrong one from the solver fails a test's count check
    // instead of running past the array.
    result.roots.assign(x, x + std::max(0, std::min(result.count, 3)));
    std::sort(result.roots.begin(), result.roots.end());
    return result;
}

TEST(EquationsTest, BothCubicSolversFindTheRealRootsOfWellPosedCubics) {
    struct Case {
        float a, b, c, d;
        std::vector<float> roots;
    };
    // Leading coefficients other than 1, negative ones and a missing quadratic term are covered.
    // In the last row (x + 1)³ = −27 gives x + 1 = −3, so the one real root is −4.
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},    // three real roots
        {2, -12, 22, -12, {1, 2, 3}},  // the same, scaled
        {1, 1, 1, 1, {-1}},            // (x + 1)(x² + 1)
        {1, -1.5f, -3.25f, 1.875f, {-1.5f, 0.5f, 2.5f}},
        {1, 0, -7, 6, {-3, 1, 2}},  // no quadratic term
        {-1, 0, 0, 8, {2}},         // negative leading coefficient
        {1, 3, 3, 1 + 27, {-4}},    // (x + 1)³ + 27
    };
    // Single precision loses a few thousandths where the cube root amplifies rounding.
    struct Solver {
        const char* name;
        CubicSolver solve;
        float tolerance;
    };
    const Solver solvers[] = {{"SolveCubic", &Equations::SolveCubic, 1e-2f},
                              {"SolveCubicD", &Equations::SolveCubicD, 1e-5f}};
    for (const auto& [name, solver, tolerance] : solvers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << name << " of " << c.a << ", " << c.b << ", " << c.c << ", " << c.d);
            const CubicResult r = Solve(solver, c.a, c.b, c.c, c.d);
            // Must stop the test on a mismatch: the loop below indexes r.roots by the expected
            // size, and r.roots is only as long as the reported count.
            ASSERT_EQ(r.count, static_cast<int>(c.roots.size()));
            for (std::size_t k = 0; k < c.roots.size(); ++k)
                EXPECT_NEAR(r.roots[k], c.roots[k],
                            tolerance * std::max(1.0f, std::abs(c.roots[k])));
            // Read from slots, because roots leaves the markers out.
            for (std::size_t k = c.roots.size(); k < 3; ++k) EXPECT_EQ(r.slots[k], kNoRoot);
        }
    }
}

TEST(EquationsTest, BothCubicSolversKeepTheirExactResultsOnOrdinaryCoefficients) {
    // Results recorded bit for bit before the single-precision solver learned to survive
    // overflow: every slot, in the order written.
    struct Case {
        float a, b, c, d;
        int count;
        float x[3];
        // The double-precision solver has its own expected count and slots, as the two round
        // differently. For x³ − 1 the single-precision slot holds about 1.00305 and the other
        // about 1.0000035.
        int countD;
        float xD[3];
    };
    // Rows with three roots are written largest first, as in 3, 2, 1. A change that returns the
    // same roots in another order fails here, though the sorted comparisons would let it pass.
    const Case cases[] = {
        {1, -6, 11, -6, 3, {0x1.8p+1f, 0x1p+1f, 0x1p+0f}, 3, {0x1.8p+1f, 0x1p+1f, 0x1p+0f}},
        {2, -12, 22, -12, 3, {0x1.8p+1f, 0x1p+1f, 0x1p+0f}, 3, {0x1.8p+1f, 0x1p+1f, 0x1p+0f}},
        {1, 1, 1, 1, 1, {-0x1.000002p+0f, kNoRoot, kNoRoot}, 1, {-0x1p+0f, kNoRoot, kNoRoot}},
        {1,
         -1.5f,
         -3.25f,
         1.875f,
         3,
         {0x1.4p+1f, 0x1p-1f, -0x1.7ffffep+0f},
         3,
         {0x1.4p+1f, 0x1p-1f, -0x1.8p+0f}},
        {1,
         0,
         -7,
         6,
         3,
         {0x1.fffffep+0f, 0x1.fffffep-1f, -0x1.7ffffep+1f},
         3,
         {0x1p+1f, 0x1p+0f, -0x1.8p+1f}},
        {-1, 0, 0, 8, 1, {0x1.00c7eep+1f, kNoRoot, kNoRoot}, 1, {0x1.00003ap+1f, kNoRoot, kNoRoot}},
        {1, 3, 3, 28, 1, {-0x1p+2f, kNoRoot, kNoRoot}, 1, {-0x1p+2f, kNoRoot, kNoRoot}},
        {1, 0, 0, -1, 1, {0x1.00c7eep+0f, kNoRoot, kNoRoot}, 1, {0x1.00003ap+0f, kNoRoot, kNoRoot}},
        {0.5f,
         2,
         -1,
         -3,
         3,
         {0x1.45e81ap+0f, -0x1.23f394p+0f, -0x1.087d22p+2f},
         3,
         {0x1.45e81ap+0f, -0x1.23f392p+0f, -0x1.087d22p+2f}},
        {3,
         -2,
         5,
         7,
         1,
         {-0x1.a04a64p-1f, kNoRoot, kNoRoot},
         1,
         {-0x1.a04a62p-1f, kNoRoot, kNoRoot}},
        {1,
         -300,
         29999,
         -999900,
         3,
         {0x1.94p+6f, 0x1.9p+6f, 0x1.8cp+6f},
         3,
         {0x1.94p+6f, 0x1.9p+6f, 0x1.8cp+6f}},
        {1,
         -3000,
         2.99e6f,
         -9.9e8f,
         3,
         {0x1.12ff98p+10f, 0x1.f401a4p+9f, 0x1.c1ff2ep+9f},
         3,
         {0x1.13p+10f, 0x1.f4p+9f, 0x1.c2p+9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c << ", " << c.d);
        const CubicResult single = Solve(&Equations::SolveCubic, c.a, c.b, c.c, c.d);
        const CubicResult dbl = Solve(&Equations::SolveCubicD, c.a, c.b, c.c, c.d);
        EXPECT_EQ(single.count, c.count);
        EXPECT_EQ(dbl.count, c.countD);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Bits(single.slots[k]), Bits(c.x[k]))
                << "slot " << k << ": " << single.slots[k];
            EXPECT_EQ(Bits(dbl.slots[k]), Bits(c.xD[k])) << "slot " << k << ": " << dbl.slots[k];
        }
    }
}

TEST(EquationsTest, SingleAndDoublePrecisionFindLargeRootsWhoseFloatStepsOverflow) {
    struct Case {
        float a, b, c, d;
        std::vector<float> roots;  // sorted
    };
    // A double root counts twice: x³ − 1e5x² = x²(x − 1e5) must report three roots, 0, 0 and 1e5.
    // The row with 6e18 has the roots −3e6, 1e6 and 2e6, whose sum is 0, hence no quadratic term.
    const Case cases[] = {
        {1, 0, 0, -1e10f, {2154.4347f}},                 // x³ = 1e10
        {1, -3e4f, 2e8f, -6e12f, {3e4f}},                // (x − 3e4)(x² + 2e8)
        {1, -6e4f, 1.1e9f, -6e12f, {1e4f, 2e4f, 3e4f}},  // three real roots
        {1, 0, -7e12f, 6e18f, {-3e6f, 1e6f, 2e6f}},
        {1, -1e5f, 0, 0, {0, 0, 1e5f}},          // a double root at 0
        {1, 2e5f, 1e10f, 0, {-1e5f, -1e5f, 0}},  // and one at −1e5
    };
    struct Solver {
        const char* name;
        CubicSolver solve;
    };
    const Solver solvers[] = {{"SolveCubic", &Equations::SolveCubic},
                              {"SolveCubicD", &Equations::SolveCubicD}};
    for (const auto& [name, solver] : solvers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << name << " of " << c.a << ", " << c.b << ", " << c.c << ", " << c.d);
            const CubicResult r = Solve(solver, c.a, c.b, c.c, c.d);
            ASSERT_EQ(r.count, static_cast<int>(c.roots.size()));
            // The tolerance is relative above 1 and absolute below it: a root at 1e5 may be off by
            // about 10, a root at 0 by 1e-4.
            for (std::size_t k = 0; k < c.roots.size(); ++k)
                EXPECT_NEAR(r.roots[k], c.roots[k], 1e-4f * std::max(1.0f, std::abs(c.roots[k])));
        }
    }
}

TEST(EquationsTest, SingleAndDoublePrecisionPartOnANearlyQuadraticCubic) {
    // 0.001·x³ + x² − 3x + 2: below the default epsilon the single-precision solver
    // treats the cubic as the quadratic; the double-precision one finds the far root too.
    const CubicResult single = Solve(&Equations::SolveCubic, 0.001f, 1, -3, 2);
    EXPECT_EQ(single.count, 2);
    // The exact comparison covers order and marker too: the cubic term is dropped, x² − 3x + 2
    // gives 2 then 1, and the third slot stays marked.
    EXPECT_EQ(single.slots, (std::vector<float>{2, 1, kNoRoot}));

    const CubicResult dbl = Solve(&Equations::SolveCubicD, 0.001f, 1, -3, 2);
    ASSERT_EQ(dbl.count, 3);
    // The roots add up to −1 / 0.001 = −1000. With 1 and 2 close to the other two, the far one
    // lies near −1003.
    EXPECT_NEAR(dbl.roots[0], -1003.0f, 1.0f);
    EXPECT_NEAR(dbl.roots[1], 1.0f, 1e-2f);
    EXPECT_NEAR(dbl.roots[2], 2.0f, 1e-2f);
}

TEST(EquationsTest, DoublePrecisionKeepsTheCubeRootOfOneTight) {
    const CubicResult dbl = Solve(&Equations::SolveCubicD, 1, 0, 0, -1);
    ASSERT_EQ(dbl.count, 1);
    EXPECT_NEAR(dbl.roots[0], 1.0f, 1e-5f);

    // In floats the residue of the second square root is amplified by the cube root.
    const CubicResult single = Solve(&Equations::SolveCubic, 1, 0, 0, -1);
    ASSERT_EQ(single.count, 1);
    // The single-precision result is about 0.003 too high, so 5e-3 leaves little room and 1e-5
    // would fail.
    EXPECT_NEAR(single.roots[0], 1.0f, 5e-3f);
}

}  // namespace
}  // namespace Vortil
