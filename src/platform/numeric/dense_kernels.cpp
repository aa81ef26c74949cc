#include "platform/numeric/dense_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "platform/numeric/dense_kernels_width.h"
#include "platform/numeric/parallel_for.h"

namespace calvian::num {

namespace {

// Depth of the blocked algorithms: the factor's block columns and the solve's row blocks.
constexpr long kBlock = 128;
constexpr long kMcRows = 256;  // kMc of the kernels

using Kernels = WidthKernels;

VectorWidth widestAvailable() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") &&
      __builtin_cpu_supports("fma"))
    return VectorWidth::Avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return VectorWidth::Avx2;
  return VectorWidth::Baseline;
}

std::atomic<const Kernels*>& current() {
  static std::atomic<const Kernels*> kernels{nullptr};
  return kernels;
}

const Kernels& tableFor(VectorWidth width) {
  switch (width) {
    case VectorWidth::Avx512:
      return kAvx512Kernels;
    case VectorWidth::Avx2:
      return kAvx2Kernels;
    default:
      return kSse2Kernels;
  }
}

const Kernels& kernels() {
  const Kernels* k = current().load(std::memory_order_acquire);
  if (!k) {
    k = &tableFor(widestAvailable());
    current().store(k, std::memory_order_release);
  }
  return *k;
}

long roundUp(long n, long step) {
  return (n + step - 1) / step * step;
}

// The packing buffers and the diagonal scratch of the tasks running on one thread, kept from
// one task to the next: a fresh allocation of that size per task costs page faults and zeroing
// that add up to more than the arithmetic of a small factorisation. The kernels write every
// packed element they read, padding included, so stale contents never reach a result.
struct Scratch {
  std::vector<double> apack, bpack, square;
  static Scratch& ofThisThread(std::size_t a, std::size_t b, std::size_t sq = 0) {
    thread_local Scratch s;
    if (s.apack.size() < a) s.apack.resize(a);
    if (s.bpack.size() < b) s.bpack.resize(b);
    if (s.square.size() < sq) s.square.resize(sq);
    return s;
  }
};

// Runs task(i) for i in [0, count) on up to `threads` threads of the pool.
template <class Task>
void runTasks(long count, unsigned threads, const Task& task) {
  parallelFor(
      std::size_t(count), [&](std::size_t i) { task(long(i)); }, 1, threads);
}

// Exposes the factor storage of Eigen's LLT so a factor computed here can be handed over.
class AdoptedLLT : public Eigen::LLT<Eigen::MatrixXd> {
 public:
  void adopt(Eigen::MatrixXd factor, double l1Norm, bool ok) {
    m_matrix = std::move(factor);
    m_l1_norm = l1Norm;
    m_isInitialized = true;
    m_info = ok ? Eigen::Success : Eigen::NumericalIssue;
  }
};

}  // namespace

VectorWidth vectorWidth() {
  return static_cast<VectorWidth>(kernels().lanes);
}

VectorWidth useVectorWidth(VectorWidth width) {
  const VectorWidth widest = widestAvailable();
  const VectorWidth chosen = static_cast<int>(width) <= static_cast<int>(widest) ? width : widest;
  current().store(&tableFor(chosen), std::memory_order_release);
  return chosen;
}

const char* vectorWidthName(VectorWidth width) {
  switch (width) {
    case VectorWidth::Avx512:
      return "AVX-512";
    case VectorWidth::Avx2:
      return "AVX2";
    default:
      return "SSE2";
  }
}

bool choleskyInPlace(double* a, std::ptrdiff_t n, std::ptrdiff_t lda, unsigned threads) {
  const Kernels& k = kernels();
  if (threads == 0) threads = threadCount();
  for (long k0 = 0; k0 < n; k0 += kBlock) {
    const long kb = std::min<long>(kBlock, n - k0), r0 = k0 + kb, rest = n - r0;
    if (!k.diagonal(a, lda, k0, kb)) return false;
    if (rest == 0) break;
    const double* panel = a + k0 * lda;
    // How the panel's rows and the trailing columns are cut into tasks changes no number: each
    // row of the panel and each element of the trailing matrix is computed alone, its sums in
    // the order of the block's columns. So the cuts follow the threads: about two tasks per
    // thread for the panel, three per thread for the trailing update (whose tiles shrink to the
    // right), with the tasks no smaller than a few register tiles.
    const unsigned panelThreads = rest * kb > 16384 ? threads : 1;
    const long panelRows =
        std::max<long>(64, roundUp((rest + 2 * panelThreads - 1) / (2 * panelThreads), 8));
    runTasks((rest + panelRows - 1) / panelRows, panelThreads, [&](long t) {
      const long from = r0 + t * panelRows;
      Scratch& s = Scratch::ofThisThread(std::size_t(kMcRows * kb),
                                         std::size_t(roundUp(kb, k.nr) * kb));
      k.panel(a, lda, k0, kb, from, std::min<long>(n, from + panelRows), s.apack.data(),
              s.bpack.data());
    });
    // The trailing lower triangle less the panel times its transpose, a column tile at a time
    // (each tile from its diagonal down).
    const unsigned tileThreads = rest * rest * kb > (1L << 21) ? threads : 1;
    const long tileColumns = std::clamp<long>(
        roundUp((rest + 3 * tileThreads - 1) / (3 * tileThreads), 24), 24, 96);
    const long tiles = (rest + tileColumns - 1) / tileColumns;
    runTasks(tiles, tileThreads, [&](long t) {
      const long c0 = r0 + t * tileColumns, width = std::min<long>(tileColumns, n - c0);
      Scratch& s = Scratch::ofThisThread(std::size_t(kMcRows * kb),
                                         std::size_t(roundUp(width, k.nr) * kb),
                                         std::size_t(width * width));
      // The tile's square on the diagonal through a scratch block, so that the upper triangle
      // stays as it was (a − s and a + (−s) round alike); the rows below it in place.
      double* const square = s.square.data();
      std::fill_n(square, width * width, 0.0);
      k.gemm(width, width, kb, panel + c0, lda, panel + c0, lda, 1, square, width, s.apack.data(),
             s.bpack.data());
      for (long j = 0; j < width; ++j)
        for (long i = j; i < width; ++i) a[c0 + i + (c0 + j) * lda] += square[i + j * width];
      k.gemm(n - c0 - width, width, kb, panel + c0 + width, lda, panel + c0, lda, 1,
             a + c0 + width + c0 * lda, lda, s.apack.data(), s.bpack.data());
    });
  }
  return true;
}

void solveLowerInPlace(const double* l, std::ptrdiff_t n, std::ptrdiff_t ldl, double* b,
                       std::ptrdiff_t m, std::ptrdiff_t ldb) {
  if (n <= 0 || m <= 0) return;
  const Kernels& k = kernels();
  const long nb = std::min<long>(kBlock, n);
  std::vector<double> apack(std::size_t(kMcRows * nb)), bpack(std::size_t(roundUp(m, k.nr) * nb));
  k.solve(l, n, ldl, b, m, ldb, nb, apack.data(), bpack.data());
}

Eigen::LLT<Eigen::MatrixXd> choleskyOf(Eigen::MatrixXd m, unsigned threads) {
  const Eigen::Index n = m.rows();
  // The largest absolute column sum of the symmetric matrix, as Eigen's factorisation keeps it
  // for its condition estimate.
  // One pass down the lower triangle's columns: each entry below the diagonal counts in its
  // column and, mirrored, in the column of its row.
  std::vector<double> sums(std::size_t(n), 0.0);
  for (Eigen::Index c = 0; c < n; ++c) {
    const double* col = m.col(c).data();
    double down = std::abs(col[c]);
    for (Eigen::Index i = c + 1; i < n; ++i) {
      const double v = std::abs(col[i]);
      down += v;
      sums[std::size_t(i)] += v;
    }
    sums[std::size_t(c)] += down;
  }
  const double l1 = n > 0 ? *std::max_element(sums.begin(), sums.end()) : 0.0;
  const bool ok = choleskyInPlace(m.data(), n, m.outerStride(), threads);
  AdoptedLLT llt;
  llt.adopt(std::move(m), l1, ok);
  return std::move(static_cast<Eigen::LLT<Eigen::MatrixXd>&>(llt));
}

}  // namespace calvian::num
