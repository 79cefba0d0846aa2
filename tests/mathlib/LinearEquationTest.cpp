/*
 * Checks a tridiagonal solver and its log dump, which share a matrix layout of three floats per
 * row: below the diagonal, on it and above it. Solutions are compared with known answers or
 * multiplied back through the matrix. The caller sizes the output list before solving, and lists
 * too short for that size must raise out_of_range.
 */
#include "mathlib/LinearEquation.h"

#include <random>
#include <stdexcept>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/math/Vector3.h"

namespace Vortil {
namespace {

using Engine::Vector3;
using testing::ElementsAre;
using testing::FloatNear;

// Rows (0, 2, 1), (1, 2, 1), (1, 2, 0): the solution of b = (3, 4, 3) is (1, 1, 1).
const std::vector<float> kMatrix3 = {0, 2, 1, 1, 2, 1, 1, 2, 0};

TEST(LinearEquationTest, SolvesTheThreeByThreeSystemWithoutTouchingItsInputs) {
    const std::vector<float> b = {3, 4, 3};
    // Filled with -7 so that an entry left unwritten cannot pass for the expected 1.
    std::vector<float> x(3, -7.0f);
    LinearEquation::SolveTridiagonal(kMatrix3, b, x);
    EXPECT_THAT(x, ElementsAre(FloatNear(1, 1e-6f), FloatNear(1, 1e-6f), FloatNear(1, 1e-6f)));
    EXPECT_EQ(b, (std::vector<float>{3, 4, 3}));
    EXPECT_EQ(kMatrix3, (std::vector<float>{0, 2, 1, 1, 2, 1, 1, 2, 0}));

    // Vectors: each component solved with the same matrix.
    const std::vector<Vector3> bv = {{3, 6, -3}, {4, 8, -4}, {3, 6, -3}};
    std::vector<Vector3> xv(3);
    LinearEquation::SolveTridiagonal(kMatrix3, bv, xv);
    // The right-hand sides are b scaled by 1, 2 and -1 per component, so the solutions are the
    // same multiples of 1.
    for (const Vector3& v : xv) {
        EXPECT_NEAR(v.x, 1, 1e-6f);
        EXPECT_NEAR(v.y, 2, 1e-6f);
        EXPECT_NEAR(v.z, -1, 1e-6f);
    }
}

TEST(LinearEquationTest, SolvesLargerDiagonallyDominantSystems) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1, 1);
    const std::size_t n = 40;
    std::vector<float> a(3 * n);
    std::vector<float> b(n);
    for (std::size_t r = 0; r < n; ++r) {
        a[3 * r] = value(random);
        a[3 * r + 2] = value(random);
        // The diagonal is at least 2 while its two neighbours add up to at most 2 in magnitude, so
        // the system can be solved without exchanging rows.
        a[3 * r + 1] = 3 + value(random);
        b[r] = 10 * value(random);
    }
    // The corners lie outside the matrix; whatever they hold must not matter.
    a[0] = 1e6f;
    a[3 * n - 1] = -1e6f;
    std::vector<float> x(n);
    LinearEquation::SolveTridiagonal(a, b, x);
    // No solution is known in advance, so the result is multiplied back through the matrix,
    // leaving out the two corners.
    for (std::size_t r = 0; r < n; ++r) {
        float row = a[3 * r + 1] * x[r];
        if (r > 0) row += a[3 * r] * x[r - 1];
        if (r + 1 < n) row += a[3 * r + 2] * x[r + 1];
        EXPECT_NEAR(row, b[r], 1e-4f) << "row " << r;
    }
}

TEST(LinearEquationTest, TheNumberOfUnknownsComesFromTheOutputList) {
    std::vector<float> one(1);
    // One unknown, although b has two entries: 4x = 2 gives 0.5. Both 9s are corners here and the
    // 99 is ignored.
    LinearEquation::SolveTridiagonal(std::vector<float>{9, 4, 9}, std::vector<float>{2, 99}, one);
    EXPECT_FLOAT_EQ(one[0], 0.5f);

    std::vector<float> none;
    EXPECT_NO_THROW(LinearEquation::SolveTridiagonal(std::vector<float>{}, std::vector<float>{}, none));

    std::vector<float> x(3);
    // Three unknowns need nine matrix floats and three right-hand values; eight floats here and
    // two values below fall short.
    EXPECT_THROW(LinearEquation::SolveTridiagonal(std::vector<float>(8, 1.0f), std::vector<float>(3),
                                                  x),
                 std::out_of_range);
    EXPECT_THROW(LinearEquation::SolveTridiagonal(kMatrix3, std::vector<float>(2), x),
                 std::out_of_range);
}

TEST(LinearEquationTest, DumpKeepsTheRightHandSideInOneColumn) {
    Engine::LogCapture log;
    LinearEquation::DumpTridiagonal(kMatrix3, std::vector<float>{3, 4, 3});
    LinearEquation::DumpTridiagonal(std::vector<float>{0, 1, 0.5f, 0.25f, 1, 0},
                                    std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}});
    LinearEquation::DumpTridiagonal(std::vector<float>{0, 1, 0, 1, 2, 1, 1, 2, 1, 0, 1, 0},
                                    std::vector<float>{5, 6, 7, 8});
    const auto messages = log.Messages();
    ASSERT_EQ(messages.size(), 3u);
    // Coefficients stand under their own columns, so the third row starts with a tab, and the
    // right-hand side stands n + 1 tabs in: four for n = 3, three for n = 2. Corner values are
    // left out.
    EXPECT_EQ(messages[0].message, "2\t1\t\t\t3\n1\t2\t1\t\t4\n\t1\t2\t\t3");
    EXPECT_EQ(messages[1].message, "1\t0.5\t\t(1.000, 2.000, 3.000)\n0.25\t1\t\t(4.000, 5.000, 6.000)");
    EXPECT_EQ(messages[2].message,
              "1\t0\t\t\t\t5\n1\t2\t1\t\t\t6\n\t1\t2\t1\t\t7\n\t\t0\t1\t\t8");

    // A single row is refused by the dump, although SolveTridiagonal accepts one unknown.
    EXPECT_THROW(LinearEquation::DumpTridiagonal(std::vector<float>{0, 1, 0}, std::vector<float>{1}),
                 std::out_of_range);
    EXPECT_THROW(LinearEquation::DumpTridiagonal(kMatrix3, std::vector<float>{1, 2}),
                 std::out_of_range);
}

}  // namespace
}  // namespace Vortil
