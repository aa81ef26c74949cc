#include <immintrin.h>

#include "platform/numeric/dense_kernels_width.h"

// The dense kernels on four-double AVX2 vectors with fused multiply-adds (compiled with -mavx2
// -mfma).
namespace calvian::num::width4 {
namespace {
constexpr long kLanes = 4, kNr = 6;
using Vec = __m256d;
inline Vec vload(const double* p) {
  return _mm256_loadu_pd(p);
}
inline void vstore(double* p, Vec v) {
  _mm256_storeu_pd(p, v);
}
inline Vec vbroadcast(const double* p) {
  return _mm256_broadcast_sd(p);
}
inline Vec vfmadd(Vec a, Vec b, Vec c) {
  return _mm256_fmadd_pd(a, b, c);
}
inline Vec vsub(Vec a, Vec b) {
  return _mm256_sub_pd(a, b);
}
inline Vec vzero() {
  return _mm256_setzero_pd();
}
#include "platform/numeric/dense_kernels_body.inc"
}  // namespace
}  // namespace calvian::num::width4

namespace calvian::num {
const WidthKernels kAvx2Kernels{width4::kLanes,         width4::kNr,        width4::gemmSubtract,
                                width4::factorDiagonal, width4::solvePanel, width4::solveLower};
}  // namespace calvian::num
