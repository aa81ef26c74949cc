#pragma once

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <cstddef>

namespace calvian::num {

// Dense Cholesky factorisation and forward substitution for the large kriging systems, built for
// several vector widths; the widest the processor and the system support is chosen when the
// program runs, so one binary runs everywhere and uses AVX2 or AVX-512 where present. Every
// element is computed in the same order whatever the number of threads, so results do not
// depend on it; different widths differ only by the rounding of fused multiply-adds.

enum class VectorWidth { Baseline = 2, Avx2 = 4, Avx512 = 8 };

// The width in use: the widest available unless narrowed by useVectorWidth.
VectorWidth vectorWidth();
// Runs the kernels at `width`, or at the widest available when it is not available; returns the
// width now in use. For comparing the widths on one machine.
VectorWidth useVectorWidth(VectorWidth width);
const char* vectorWidthName(VectorWidth width);

// Factorises the symmetric positive definite matrix in the lower triangle of the n × n
// column-major array `a` (leading dimension lda) into its lower Cholesky factor, in place; the
// strict upper triangle is left as it was. On up to `threads` threads (0: num::threadCount()).
// Returns false, with `a` partly overwritten, at a pivot that is not positive or not a number.
bool choleskyInPlace(double* a, std::ptrdiff_t n, std::ptrdiff_t lda, unsigned threads = 0);

// Solves L·X = B in place for the m columns of B (n × m, leading dimension ldb), L the lower
// triangle of the n × n array `l`. Runs on the calling thread: callers split the columns.
void solveLowerInPlace(const double* l, std::ptrdiff_t n, std::ptrdiff_t ldl, double* b,
                       std::ptrdiff_t m, std::ptrdiff_t ldb);

// An Eigen LLT of the symmetric positive definite `k` (its lower triangle is read), factorised by
// choleskyInPlace: info() is NumericalIssue when k is not positive definite; rcond() and the
// solves behave as for Eigen's own factorisation.
Eigen::LLT<Eigen::MatrixXd> choleskyOf(Eigen::MatrixXd k, unsigned threads = 0);

}  // namespace calvian::num
