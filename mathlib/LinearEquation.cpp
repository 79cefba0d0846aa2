/*
 * Solves tridiagonal systems and writes them to the debug log, with float or vector right-hand
 * sides. The matrix holds three entries per row, below, on and above the diagonal, so row i begins
 * at 3i. The solver clears the lower entries from the top down, then finds the unknowns from the
 * last row up.
 */
#include "mathlib/LinearEquation.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "mathlib/TextForm.h"

namespace Vortil {
namespace {

// The Thomas algorithm on private copies; B is a float or a vector, scaled by the same
// factors in every component.
template <typename T>
void Solve(std::span<const float> aSrc, std::span<const T> bSrc, std::span<T> x) {
    const std::size_t n = x.size();
    if (aSrc.size() < 3 * n || bSrc.size() < n)
        throw std::out_of_range("SolveTridiagonal needs 3n matrix and n right-hand entries");
    // An empty system must leave here: n - 1 would wrap round below and A[1] would not exist.
    if (n == 0) return;
    // The results reach x only after all reading is done, so x may share memory with bSrc.
    std::vector<float> A(aSrc.begin(), aSrc.begin() + 3 * n);
    std::vector<T> B(bSrc.begin(), bSrc.begin() + n);

    // Forward elimination of the entries below the diagonal.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Rows are never swapped, so each diagonal entry must still be nonzero when it divides.
        // With 2x + y = 3 and x + 3y = 4, m is 0.5 and the second row becomes 2.5y = 2.5.
        const float m = A[3 * (i + 1)] / A[3 * i + 1];
        A[3 * (i + 1)] = 0.0f;
        A[3 * (i + 1) + 1] -= m * A[3 * i + 2];
        B[i + 1] -= B[i] * m;
    }
    // Back substitution.
    for (std::size_t i = n - 1; i >= 1; --i) {
        B[i] /= A[3 * i + 1];
        A[3 * i + 1] = 1.0f;
        B[i - 1] -= B[i] * A[3 * (i - 1) + 2];
        A[3 * (i - 1) + 2] = 0.0f;
    }
    // For n = 1 both loops are skipped and this division is the whole solution.
    B[0] /= A[1];
    for (std::size_t i = 0; i < n; ++i) x[i] = B[i];
}

std::string Cell(float v) { return TextForm::Default(v); }
std::string Cell(const Engine::Vector3& v) { return TextForm::Fixed(v, 3); }

template <typename T>
void Dump(std::span<const float> a, std::span<const T> b) {
    const std::size_t n = a.size() / 3;
    if (n < 2 || b.size() < n)
        throw std::out_of_range("DumpTridiagonal needs at least two rows and n right-hand entries");
    auto tabs = [](std::size_t count) { return std::string(count, '\t'); };

    // Each row puts n + 1 tabs before its right-hand entry, so those entries share one column.
    std::string text = Cell(a[1]) + "\t" + Cell(a[2]) + tabs(n - 2) + "\t\t" + Cell(b[0]) + "\n";
    for (std::size_t r = 1; r + 1 < n; ++r) {
        text += tabs(r - 1) + Cell(a[3 * r]) + "\t" + Cell(a[3 * r + 1]) + "\t" +
                Cell(a[3 * r + 2]) + tabs(n - 1 - r) + "\t" + Cell(b[r]) + "\n";
    }
    text += tabs(n - 2) + Cell(a[a.size() - 3]) + "\t" + Cell(a[a.size() - 2]) + "\t\t" +
            Cell(b[b.size() - 1]);
    Engine::Debug::Log(text);
}

}  // namespace

void LinearEquation::SolveTridiagonal(std::span<const float> aSrc, std::span<const float> bSrc,
                                      std::span<float> x) {
    Solve<float>(aSrc, bSrc, x);
}

void LinearEquation::SolveTridiagonal(std::span<const float> aSrc,
                                      std::span<const Engine::Vector3> bSrc,
                                      std::span<Engine::Vector3> x) {
    Solve<Engine::Vector3>(aSrc, bSrc, x);
}

void LinearEquation::DumpTridiagonal(std::span<const float> a, std::span<const float> b) {
    Dump<float>(a, b);
}

void LinearEquation::DumpTridiagonal(std::span<const float> a,
                                     std::span<const Engine::Vector3> b) {
    Dump<Engine::Vector3>(a, b);
}

}  // namespace Vortil
