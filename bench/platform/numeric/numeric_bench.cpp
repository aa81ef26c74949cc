// Benchmarks of the numeric hot paths. Scattered inputs come from a seed (--seed=N, default 1)
// or from a CSV file of x,y,z lines (--input=file.csv, or the CALVIAN_BENCH_INPUT variable);
// both options are removed before Google Benchmark sees the command line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "bench_inputs.h"
#include "platform/numeric/biharmonic_interpolant.h"
#include "platform/numeric/contour_bands.h"
#include "platform/numeric/contourc.h"
#include "platform/numeric/convhull.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/simple_ring.h"
#include "platform/numeric/triangulation.h"

namespace calvian::num::bench {
namespace {

// Both are set by main before any benchmark runs; the seed matters only while gInput is empty.
std::string gInput;
std::uint64_t gSeed = 1;

// Loaded or generated once, on the first call, so later changes to gInput or gSeed have no effect.
// That first call happens in a benchmark's setup, outside its timed loop.
const PointSet& allPoints() {
  static const PointSet points =
      gInput.empty() ? randomPoints(1'000'000, gSeed) : readPointsCsv(gInput);
  return points;
}

// Keeps one subset per requested n, so repeated runs of a benchmark skip the copying. The key is
// the requested count, not the size: a file of 500 points asked for 2,000 gives all 500. A
// returned reference holds only until a call with a new n, which may move the cached sets; each
// benchmark here takes one reference per run.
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

// Spans the bounding box of p, which must hold at least one point because the extremes are
// dereferenced.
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
  // Reports the real size, which falls below the benchmark's argument when the input file is
  // shorter.
  state.counters["points"] = static_cast<double>(p.x.size());
}
// Wall time is used because the default, the main thread's CPU time, would miss work done on other
// threads.
BENCHMARK(BM_Delaunay)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration pays for the triangulation, the kernel's construction and a million grid values;
// only the axes are prepared beforehand. Kernel must be constructible from a triangulation and
// heights, and offer evaluateGrid. The triangulation is declared first so that it outlives the
// kernel.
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
  // This grid has 40,000 nodes against a million in the other gridding benchmarks, so their times
  // do not compare directly.
  const GridAxes axes = axesOver(p, 200, 200);
  for (auto _ : state) {
    const BiharmonicInterpolant kernel(p.x, p.y, p.z);
    const auto z = kernel.evaluateGrid(axes.x, axes.y);
    benchmark::DoNotOptimize(z.data());
  }
}
BENCHMARK(BM_GridV4)->Arg(2'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// n survey points as a site gives them, in the order they were measured: millimetres around
// x = 457 000, y = 4 412 000 over a lobed site about 1.6 km by 0.9 km, turned 27 degrees from the
// grid, one point in twenty measured twice.
PointSet surveyPoints(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const double turn = 27 * std::numbers::pi / 180, c = std::cos(turn), s = std::sin(turn);
  PointSet p;
  while (p.x.size() < n) {
    const double a = u(rng), b = u(rng);
    const double r = std::hypot(a, b), t = std::atan2(b, a);
    // Rejection sampling: a draw outside the lobed outline is thrown away. The outline's radius
    // stays between 0.62 and 0.98, so it never reaches the edge of the square being sampled. At t
    // = 0 it is 0.86.
    if (r > 0.8 + 0.12 * std::sin(3 * t) + 0.06 * std::cos(5 * t)) continue;
    const double e = 800 * a, f = 450 * b;
    const double x = std::round((457000 + c * e - s * f) * 1000) / 1000;
    // Rounding to three decimals puts the points on a millimetre lattice, after the turn and shift
    // so that the final coordinates are the rounded ones.
    const double y = std::round((4412000 + s * e + c * f) * 1000) / 1000;
    // Doubles the point stored at index 7, 27, 47 and so on, which makes indices 7 and 8 exact
    // copies.
    const std::size_t times = p.x.size() % 20 == 7 ? 2 : 1;
    // The size is tested again here so that a doubled point cannot push the set past n: with n = 8
    // the second copy is left out.
    for (std::size_t k = 0; k < times && p.x.size() < n; ++k) {
      p.x.push_back(x), p.y.push_back(y), p.z.push_back(0);
    }
  }
  return p;
}

// The hull of a survey, its points in the order measured (arg 1 = 0) or in position order, as
// points merged by position come (arg 1 = 1).
void BM_Convhull(benchmark::State& state) {
  // The seed is fixed at 1, so --seed and --input do not change this benchmark.
  PointSet p = surveyPoints(static_cast<std::size_t>(state.range(0)), 1);
  if (state.range(1) == 1) {
    // Tuples sort by x, then by y. The heights are not carried along, which does no harm as
    // surveyPoints sets them all to 0.
    std::vector<std::tuple<double, double>> sorted;
    for (std::size_t i = 0; i < p.x.size(); ++i) sorted.emplace_back(p.x[i], p.y[i]);
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < p.x.size(); ++i) std::tie(p.x[i], p.y[i]) = sorted[i];
  }
  std::size_t corners = 0;
  for (auto _ : state) {
    const ConvexHull hull = convhull(p.x, p.y);
    corners = hull.ring.size() - 1;
    benchmark::DoNotOptimize(hull.ring.data());
  }
  state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_Convhull)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Contourc(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto x = linspace(0, 1, n), y = linspace(0, 1, n);
  std::vector<double> z(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    // Row i holds one y and column j one x, so z[i * n + j] belongs to (x[j], y[i]).
    for (std::size_t j = 0; j < n; ++j) z[i * n + j] = terrain(x[j], y[i]);
  }
  const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
  // Two extra levels are made and then both ends dropped, leaving levels strictly inside the range
  // of z. For 50 levels, 52 values are spaced (hi - lo) / 51 apart and the middle 50 kept, so none
  // sits on the lowest or highest value.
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

// The validity of a region's ring: a wavy ring of n corners round a survey origin, its corners
// a little off the curve, as an outline traced along a contour or imported may be.
void BM_SimpleRing(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(51);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    // The jitter shrinks with n just as the spacing of the corners does: at most 0.2 for 1,000
    // corners, which lie roughly 2.5 or more apart, and 0.002 for 100,000. A fixed jitter would
    // swamp the spacing of a dense ring and make it cross itself.
    const double r = 400 + 90 * std::sin(7 * a) + jitter(random) * 1000 / static_cast<double>(n);
    x[i] = 463817.36 + r * std::cos(a);
    y[i] = 4281562.71 + r * std::sin(a);
  }
  for (auto _ : state) benchmark::DoNotOptimize(simpleRingFault(x, y));
}
BENCHMARK(BM_SimpleRing)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Filled bands of the same field, blank outside a disc as a masked model is.
void BM_ContourBands(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const auto x = linspace(0, 1, n), y = linspace(0, 1, n);
  std::vector<double> z(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    // The disc's radius of 0.48 is less than the half width of 0.5, so the blank area surrounds
    // the field on all four sides.
    for (std::size_t j = 0; j < n; ++j)
      z[i * n + j] = std::hypot(x[j] - 0.5, y[i] - 0.5) < 0.48 ? terrain(x[j], y[i]) : NAN;
  }
  // The range is gathered by hand because NaN breaks the ordering that minmax_element relies on.
  // Starting from the infinities lets the first real value set both ends.
  double lo = INFINITY, hi = -INFINITY;
  for (double v : z)
    if (!std::isnan(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  // Levels here are band edges, so 20 bands need 21 of them, and lo and hi are kept, unlike in
  // BM_Contourc.
  const std::vector<double> levels = linspace(lo, hi, static_cast<std::size_t>(state.range(1)) + 1);
  std::size_t polygons = 0;
  for (auto _ : state) {
    const ContourBands b = contourBands(x, y, z, levels);
    // Reset in each iteration so that the counter gives the polygons of one run, not a sum over
    // all runs.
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
  // Read before the arguments, so that --input overrides the variable.
  if (const char* env = std::getenv("CALVIAN_BENCH_INPUT")) gInput = env;
  std::vector<char*> args;
  // Starts at 0 to keep the program name, which Initialize expects in first place.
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
  // Initialize has taken out the flags it knows and lowered count, so anything left after the
  // program name is a mistyped option and ends the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
