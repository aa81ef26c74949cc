#include <immintrin.h>

#include "platform/numeric/dense_kernels_width.h"

// The dense kernels on eight-double AVX-512 vectors with fused multiply-adds (compiled with
// -mavx512f -mavx2 -mfma).
namespace calvian::num::width8 {
namespace {
constexpr long kLanes = 8, kNr = 12;
using Vec = __m512d;
inline Vec vload(const double* p) {
  return _mm512_loadu_pd(p);
}
inline void vstore(double* p, Vec v) {
  _mm512_storeu_pd(p, v);
}
inline Vec vbroadcast(const double* p) {
  return _mm512_set1_pd(*p);
}
inline Vec vfmadd(Vec a, Vec b, Vec c) {
  return _mm512_fmadd_pd(a, b, c);
}
inline Vec vsub(Vec a, Vec b) {
  return _mm512_sub_pd(a, b);
}
inline Vec vzero() {
  return _mm512_setzero_pd();
}
#include "platform/numeric/dense_kernels_body.inc"
}  // namespace
}  // namespace calvian::num::width8

namespace calvian::num {
const WidthKernels kAvx512Kernels{width8::kLanes,         width8::kNr,        width8::gemmSubtract,
                                  width8::factorDiagonal, width8::solvePanel, width8::solveLower};
}  // namespace calvian::num
