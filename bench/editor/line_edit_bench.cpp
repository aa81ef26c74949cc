// Timings of the line-editing geometry on generated data (fixed seeds): dividing a long line at
// its vertex nearest to a press, extending a line to a long boundary, cutting two long lines at
// all their crossings and joining two long lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <utility>

#include "editor/line_division.h"
#include "editor/line_extension.h"
#include "editor/line_intersection.h"
#include "editor/line_join.h"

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

// Two lines of 5 000 vertices along the same stretch: a wavering one and one that swings across
// it about `state.range(0)` times; the first search and the whole cut loop.
std::pair<LineVertices, LineVertices> crossingLines(double crossings) {
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0, 0.05);
  LineVertices a, b;
  const int n = 5000;
  for (int k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) / (n - 1);
    a.x.push_back(512000 + 4000 * t + noise(rng));
    a.y.push_back(4678000 + 0.4 * std::sin(0.37 * k) + noise(rng));
    a.z.push_back(300 + 20 * t);
    b.x.push_back(512000.3 + 4000 * t + noise(rng));
    b.y.push_back(4678000 + 6 * std::sin(3.141592653589793 * crossings * t) + noise(rng));
    b.z.push_back(310 - 5 * t);
  }
  return {a, b};
}

void BM_IntersectionSearch(benchmark::State& state) {
  const auto [a, b] = crossingLines(static_cast<double>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    const auto list = crossingsInOrder(a, b);
    found = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["crossings"] = static_cast<double>(found);
}
BENCHMARK(BM_IntersectionSearch)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_IntersectionCuts(benchmark::State& state) {
  const auto [a, b] = crossingLines(static_cast<double>(state.range(0)));
  std::size_t made = 0;
  for (auto _ : state) {
    const auto cuts = cutAtCrossings(a, b);
    made = cuts.size();
    benchmark::DoNotOptimize(cuts);
  }
  state.counters["cuts"] = static_cast<double>(made);
}
BENCHMARK(BM_IntersectionCuts)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// Two random walks of 50 000 vertices, the second starting 0.2 from the end of the first.
void BM_JoinLongLines(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const LineVertices a = randomWalk(n, 5);
  LineVertices b = randomWalk(n, 6);
  const double dx = a.x.back() + 0.12 - b.x.front(), dy = a.y.back() - 0.16 - b.y.front();
  for (double& x : b.x) x += dx;
  for (double& y : b.y) y += dy;
  for (auto _ : state) {
    const Joined j = joinLines(a, b, 0.4);
    if (j.kind != Joined::Kind::Joined) state.SkipWithError("the lines were not joined");
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_JoinLongLines)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian::editor

BENCHMARK_MAIN();
