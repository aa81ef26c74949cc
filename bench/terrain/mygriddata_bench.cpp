// Gridding of 100 000 survey points onto a 1000 × 1000 grid, linear and cubic, the whole call
// (duplicate clean-up, triangulation and evaluation).
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "kriging/mygriddata.h"

namespace calvian::terrain::bench {
namespace {

constexpr double kExtent = 1000;

struct Case {
  Scatter data = surveyPoints(100000, kExtent, 77);
  Eigen::MatrixXd xi, yi;
  Case() {
    xi.resize(1000, 1000);
    yi.resize(1000, 1000);
    // The column index runs outermost because Eigen matrices are column-major by default, so the
    // fill walks memory in order.
    for (Eigen::Index j = 0; j < 1000; ++j)
      for (Eigen::Index i = 0; i < 1000; ++i) {
        // Dividing by 999, the number of gaps between 1000 nodes, puts the last node on the far
        // edge: j = 0 gives 0 and j = 999 gives 1000.
        xi(i, j) = kExtent * double(j) / 999;
        yi(i, j) = kExtent * double(i) / 999;
      }
  }
};

// Built on the first call and then shared, so both methods grid the same points; callers fetch it
// before their timing loop to keep the set-up out of the measurement.
const Case& theCase() {
  static const Case c;
  return c;
}

void BM_MygriddataLinear(benchmark::State& state) {
  const Case& c = theCase();
  for (auto _ : state)
    benchmark::DoNotOptimize(mygriddata(c.data.x, c.data.y, c.data.z, c.xi, c.yi, "linear").data());
}
BENCHMARK(BM_MygriddataLinear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MygriddataCubic(benchmark::State& state) {
  const Case& c = theCase();
  for (auto _ : state)
    benchmark::DoNotOptimize(mygriddata(c.data.x, c.data.y, c.data.z, c.xi, c.yi, "cubic").data());
}
BENCHMARK(BM_MygriddataCubic)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace calvian::terrain::bench

BENCHMARK_MAIN();
