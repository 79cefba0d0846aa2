#include "mathlib/Equations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace Vortil {
namespace {

constexpr float kNoRoot = -3.4028235e38f;

TEST(EquationsTest, NoRootMarkerIsTheLowestFloat) { EXPECT_EQ(Equations::NoRoot, kNoRoot); }

TEST(EquationsTest, SolveLinearFindsTheRootUnlessTheSlopeIsZero) {
    struct Case {
        float a, b;
        int count;
        float x;
    };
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

TEST(EquationsTest, SolveQuadraticAvoidsCancellationForASmallRoot) {
    // Roots 1e4 and 1e-4: the textbook formula loses the small one entirely in floats.
    float x0, x1;
    ASSERT_EQ(Equations::SolveQuadratic(x0, x1, 1, -10000.0001f, 1), 2);
    EXPECT_NEAR(x0, 1e4f, 1e-2f);
    EXPECT_NEAR(x1, 1e-4f, 1e-8f);
}

using CubicSolver = int (*)(float&, float&, float&, float, float, float, float, float);

struct CubicResult {
    int count;
    std::vector<float> roots;  // sorted
    std::vector<float> slots;  // as written
};

CubicResult Solve(CubicSolver solver, float a, float b, float c, float d) {
    float x[3] = {123, 123, 123};
    CubicResult result;
    result.count = solver(x[0], x[1], x[2], a, b, c, d, 0.01f);
    result.slots.assign(x, x + 3);
    result.roots.assign(x, x + std::max(0, std::min(result.count, 3)));
    std::sort(result.roots.begin(), result.roots.end());
    return result;
}

TEST(EquationsTest, BothCubicSolversFindTheRealRootsOfWellPosedCubics) {
    struct Case {
        float a, b, c, d;
        std::vector<float> roots;
    };
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},         // three real roots
        {2, -12, 22, -12, {1, 2, 3}},       // the same, scaled
        {1, 1, 1, 1, {-1}},                 // (x + 1)(x² + 1)
        {1, -1.5f, -3.25f, 1.875f, {-1.5f, 0.5f, 2.5f}},
        {1, 0, -7, 6, {-3, 1, 2}},          // no quadratic term
        {-1, 0, 0, 8, {2}},                 // negative leading coefficient
        {1, 3, 3, 1 + 27, {-4}},            // (x + 1)³ + 27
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
            SCOPED_TRACE(testing::Message() << name << " of " << c.a << ", " << c.b << ", " << c.c
                                            << ", " << c.d);
            const CubicResult r = Solve(solver, c.a, c.b, c.c, c.d);
            ASSERT_EQ(r.count, static_cast<int>(c.roots.size()));
            for (std::size_t k = 0; k < c.roots.size(); ++k)
                EXPECT_NEAR(r.roots[k], c.roots[k], tolerance * std::max(1.0f, std::abs(c.roots[k])));
            for (std::size_t k = c.roots.size(); k < 3; ++k) EXPECT_EQ(r.slots[k], kNoRoot);
        }
    }
}

TEST(EquationsTest, SingleAndDoublePrecisionPartOnANearlyQuadraticCubic) {
    // 0.001·x³ + x² − 3x + 2: below the default epsilon the single-precision solver
    // treats the cubic as the quadratic; the double-precision one finds the far root too.
    const CubicResult single = Solve(&Equations::SolveCubic, 0.001f, 1, -3, 2);
    EXPECT_EQ(single.count, 2);
    EXPECT_EQ(single.slots, (std::vector<float>{2, 1, kNoRoot}));

    const CubicResult dbl = Solve(&Equations::SolveCubicD, 0.001f, 1, -3, 2);
    ASSERT_EQ(dbl.count, 3);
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
    EXPECT_NEAR(single.roots[0], 1.0f, 5e-3f);
}

}  // namespace
}  // namespace Vortil
