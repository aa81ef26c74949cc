// Benchmarks of the numeric hot paths. Scattered inputs come from a seed (--seed=N, default 1)
// or from a CSV file of x,y,z lines (--input=file.csv, or the CALVIAN_BENCH_INPUT variable);
// both options are removed before Google Benchmark sees the command line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "platform/numeric/biharmonic_interpolant.h"
#include "platform/numeric/contour_bands.h"
#include "platform/numeric/contourc.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/triangulation.h"

namespace calvian::num::bench {
namespace {

std::string gInput;
std::uint64_t gSeed = 1;

const PointSet& allPoints() {
  static const PointSet points =
      gInput.empty() ? randomPoints(1'000'000, gSeed) : readPointsCsv(gInput);
  return points;
}

const PointSet& points(std::size_t n) {
  static std::vector<std::pair<std::size_t, PointSet>> cache;
  for (const auto& [count, set] : cache) {
    if (count == n) return set;
  }
  cache.emplace_back(n, firstPoints(allPoints(), n));
  return cache.back().second;
}

struct GridAxes {
  std::vector<double> x, y;
};

GridAxes axesOver(const PointSet& p, std::size_t nx, std::size_t ny) {
  const auto [x0, x1] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [y0, y1] = std::minmax_element(p.y.begin(), p.y.end());
  return {linspace(*x0, *x1, nx), linspace(*y0, *y1, ny)};
}

void BM_Delaunay(benchmark::State& state) {
  const PointSet& p = points(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Triangulation tri(p.x, p.y);
    benchmark::DoNotOptimize(tri.triangleCount());
  }
  state.counters["points"] = static_cast<double>(p.x.size());
}
BENCHMARK(BM_Delaunay)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class Kernel>
void gridTriangulated(benchmark::State& state) {
  const PointSet& p = points(static_cast<std::size_t>(state.range(0)));
  const GridAxes axes = axesOver(p, 1000, 1000);
  for (auto _ : state) {
    const Triangulation tri(p.x, p.y);
    const Kernel kernel(tri, p.z);
    const auto z = kernel.evaluateGrid(axes.x, axes.y);
    benchmark::DoNotOptimize(z.data());
  }
}

void BM_GridLinear(benchmark::State& state) {
  gridTriangulated<LinearInterpolant>(state);
}
void BM_GridCubic(benchmark::State& state) {
  gridTriangulated<CubicInterpolant>(state);
}
BENCHMARK(BM_GridLinear)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GridCubic)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridNearest(benchmark::State& state) {
  const PointSet& p = points(static_cast<std::size_t>(state.range(0)));
  const GridAxes axes = axesOver(p, 1000, 1000);
  for (auto _ : state) {
    const NearestInterpolant kernel(p.x, p.y, p.z);
    const auto z = kernel.evaluateGrid(axes.x, axes.y);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_GridNearest)->Arg(2'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridV4(benchmark::State& state) {
  const PointSet& p = points(static_cast<std::size_t>(state.range(0)));
  const GridAxes axes = axesOver(p, 200, 200);
  for (auto _ : state) {
    const BiharmonicInterpolant kernel(p.x, p.y, p.z);
    const auto z = kernel.evaluateGrid(axes.x, axes.y);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_GridV4)->Arg(2'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Contourc(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto x = linspace(0, 1, n), y = linspace(0, 1, n);
  std::vector<double> z(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) z[i * n + j] = terrain(x[j], y[i]);
  }
  const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
  std::vector<double> levels = linspace(*lo, *hi, static_cast<std::size_t>(state.range(1)) + 2);
  levels = std::vector<double>(levels.begin() + 1, levels.end() - 1);
  std::size_t columns = 0;
  for (auto _ : state) {
    const ContourMatrix cm = contourc(x, y, z, levels);
    columns = cm.columns();
    benchmark::DoNotOptimize(cm.first.data());
  }
  state.counters["columns"] = static_cast<double>(columns);
}
BENCHMARK(BM_Contourc)->Args({2000, 50})->Unit(benchmark::kMillisecond)->UseRealTime();

// Filled bands of the same field, blank outside a disc as a masked model is.
void BM_ContourBands(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto x = linspace(0, 1, n), y = linspace(0, 1, n);
  std::vector<double> z(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j)
      z[i * n + j] = std::hypot(x[j] - 0.5, y[i] - 0.5) < 0.48 ? terrain(x[j], y[i]) : NAN;
  }
  double lo = INFINITY, hi = -INFINITY;
  for (double v : z)
    if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  const std::vector<double> levels = linspace(lo, hi, static_cast<std::size_t>(state.range(1)) + 1);
  std::size_t polygons = 0;
  for (auto _ : state) {
    const ContourBands b = contourBands(x, y, z, levels);
    polygons = 0;
    for (const Band& band : b.bands) polygons += band.polygons();
    benchmark::DoNotOptimize(b.bands.data());
  }
  state.counters["polygons"] = static_cast<double>(polygons);
}
BENCHMARK(BM_ContourBands)
    ->Args({161, 20})
    ->Args({2000, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace calvian::num::bench

int main(int argc, char** argv) {
  using calvian::num::bench::gInput;
  if (const char* env = std::getenv("CALVIAN_BENCH_INPUT")) gInput = env;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--input=", 8) == 0) {
      gInput = argv[i] + 8;
    } else if (std::strncmp(argv[i], "--seed=", 7) == 0) {
      calvian::num::bench::gSeed = std::strtoull(argv[i] + 7, nullptr, 10);
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
