// Timings of the line-editing geometry on generated data (fixed seeds): dividing a long line at
// its vertex nearest to a press, and extending a line to a long boundary.
#include <benchmark/benchmark.h>

#include <random>

#include "editor/line_division.h"
#include "editor/line_extension.h"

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

// A short line pointing at a boundary of many vertices that zigzags across its probe.
void BM_ExtendToLongBoundary(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  LineVertices boundary;
  for (std::size_t i = 0; i < n; ++i) {
    boundary.x.push_back(512600 + (i % 2 ? 3.7 : -3.1));
    boundary.y.push_back(4678000 - 40000 + 0.8 * static_cast<double>(i));
    boundary.z.push_back(300 + 0.001 * static_cast<double>(i));
  }
  const LineVertices line{{512000, 512010.3}, {4678000.2, 4678001.1}, {310, 311}};
  for (auto _ : state) {
    auto e =
        extendLine(line, boundary, {512600, 4678000}, 0.01, {511900, 512700, 4677900, 4678100});
    if (!e) state.SkipWithError("the probe met no boundary segment");
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_ExtendToLongBoundary)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian::editor

BENCHMARK_MAIN();
