// The kriging factorisation: the Cholesky factor of a variogram covariance matrix of n survey
// points, on a given number of threads. BM_Cholesky/<n>/<threads>; run pinned with at least as
// many cores as threads (taskset -c 4-7).
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cmath>
#include <random>

#include "platform/numeric/dense_kernels.h"

namespace {

// A spherical covariance (sill 25, range 180 m) of n points scattered over a 1 km square, with a
// small nugget so that close points keep the matrix well conditioned.
Eigen::MatrixXd covariance(Eigen::Index n) {
  std::mt19937_64 random(20240613);
  std::uniform_real_distribution<double> u(0, 1000);
  Eigen::VectorXd x(n), y(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    x(i) = 431800 + u(random);
    y(i) = 4581200 + u(random);
  }
  Eigen::MatrixXd k(n, n);
  for (Eigen::Index j = 0; j < n; ++j)
    for (Eigen::Index i = 0; i < n; ++i) {
      const double h = std::min(1.0, std::hypot(x(i) - x(j), y(i) - y(j)) / 180);
      k(i, j) = 25 * (1 - (1.5 * h - 0.5 * h * h * h)) + (i == j ? 0.5 : 0);
    }
  return k;
}

void BM_Cholesky(benchmark::State& state) {
  const Eigen::MatrixXd k = covariance(state.range(0));
  const auto threads = static_cast<unsigned>(state.range(1));
  Eigen::MatrixXd a;
  for (auto _ : state) {
    state.PauseTiming();
    a = k;
    state.ResumeTiming();
    if (!calvian::num::choleskyInPlace(a.data(), a.rows(), a.outerStride(), threads))
      state.SkipWithError("not positive definite");
  }
}
BENCHMARK(BM_Cholesky)
    ->ArgsProduct({{1000, 2000, 4000, 10000}, {1, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
