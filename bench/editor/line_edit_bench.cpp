// Timings of the line-editing geometry on generated data (fixed seeds): dividing a long line at
// its vertex nearest to a press.
#include <benchmark/benchmark.h>

#include <random>

#include "editor/line_division.h"

namespace calvian::editor {
namespace {

LineVertices randomWalk(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0, 5);
  LineVertices v;
  double x = 512000, y = 4678000, z = 310;
  for (std::size_t i = 0; i < n; ++i) {
    v.x.push_back(x += step(rng));
    v.y.push_back(y += step(rng));
    v.z.push_back(z += 0.1 * step(rng));
  }
  return v;
}

void BM_DivideLongLine(benchmark::State& state) {
  const LineVertices v = randomWalk(static_cast<std::size_t>(state.range(0)), 7);
  const std::size_t mid = v.size() / 2;
  for (auto _ : state) {
    const std::size_t q = nearestVertex(v, v.x[mid] + 0.3, v.y[mid] - 0.2);
    auto pieces = divideAt(v, q);
    benchmark::DoNotOptimize(pieces);
  }
}
BENCHMARK(BM_DivideLongLine)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian::editor

BENCHMARK_MAIN();
