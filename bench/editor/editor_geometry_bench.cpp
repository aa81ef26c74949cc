// Timings of the editor's plane geometry on generated data (fixed seeds): segment crossings,
// clipping of a long contour line to a polygon, and hatching of a detailed outline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "editor/cae_dentro.h"
#include "editor/hatch_strokes.h"
#include "editor/intrsect.h"

namespace calvian::editor {
namespace {

// A random walk of n vertices at survey coordinates.
XYData randomWalk(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> step(0, 5);
  XYData d;
  double x = 512000, y = 4678000;
  for (std::size_t i = 0; i < n; ++i) {
    d.x.push_back(x += step(rng));
    d.y.push_back(y += step(rng));
  }
  return d;
}

// A closed star-shaped ring of n vertices around the walk's start.
XYData starRing(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> radius(60, 140);
  XYData d;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double r = radius(rng);
    d.x.push_back(512000 + r * std::cos(t));
    d.y.push_back(4678000 + r * std::sin(t));
  }
  d.x.push_back(d.x.front());
  d.y.push_back(d.y.front());
  return d;
}

Eigen::MatrixXd segments(const XYData& d) {
  Eigen::MatrixXd s(static_cast<Eigen::Index>(d.size()) - 1, 4);
  for (Eigen::Index k = 0; k < s.rows(); ++k) s.row(k) << d.x[k], d.y[k], d.x[k + 1], d.y[k + 1];
  return s;
}

void BM_Intrsect(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const Eigen::MatrixXd a = segments(randomWalk(n + 1, 1)), b = segments(starRing(n, 2));
  for (auto _ : state) benchmark::DoNotOptimize(intrsect(a, b));
  state.SetItemsProcessed(state.iterations() * a.rows() * b.rows());
}
BENCHMARK(BM_Intrsect)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_CaeDentro(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const PolylineList line = {randomWalk(n, 3)};
  const XYData polygon = starRing(n / 4, 4);
  for (auto _ : state) benchmark::DoNotOptimize(caeDentro(line, polygon.x, polygon.y));
}
BENCHMARK(BM_CaeDentro)->Arg(400)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HatchStrokes(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<XYData> outline = {starRing(n, 5)};
  const HatchView view{800, 600, {511800, 512200}, {4677850, 4678150}, false, false};
  for (auto _ : state) benchmark::DoNotOptimize(hatchStrokes(outline, 45, 2, view));
}
BENCHMARK(BM_HatchStrokes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian::editor

BENCHMARK_MAIN();
