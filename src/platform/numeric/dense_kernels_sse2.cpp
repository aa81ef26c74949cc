#include <immintrin.h>

#include "platform/numeric/dense_kernels_width.h"

// The dense kernels on two-double SSE2 vectors, the baseline of every x86-64 processor (compiled
// with the project's own flags).
namespace calvian::num::width2 {
namespace {
constexpr long kLanes = 2, kNr = 4;
using Vec = __m128d;
inline Vec vload(const double* p) {
  return _mm_loadu_pd(p);
}
inline void vstore(double* p, Vec v) {
  _mm_storeu_pd(p, v);
}
inline Vec vbroadcast(const double* p) {
  return _mm_set1_pd(*p);
}
inline Vec vfmadd(Vec a, Vec b, Vec c) {
  return _mm_add_pd(_mm_mul_pd(a, b), c);
}
inline Vec vsub(Vec a, Vec b) {
  return _mm_sub_pd(a, b);
}
inline Vec vzero() {
  return _mm_setzero_pd();
}
#include "platform/numeric/dense_kernels_body.inc"
}  // namespace
}  // namespace calvian::num::width2

namespace calvian::num {
const WidthKernels kSse2Kernels{width2::kLanes,         width2::kNr,        width2::gemmSubtract,
                                width2::factorDiagonal, width2::solvePanel, width2::solveLower};
}  // namespace calvian::num
