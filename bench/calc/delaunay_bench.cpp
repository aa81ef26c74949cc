// The contour helper's triangulation stage beside bare CGAL on the same points: the million
// survey points as the request carries them (strings, scattered shots, points measured twice),
// once triangulated by CGAL's own range insertion and once as the helper does it (duplicates
// merged, the Delaunay triangulation built and copied into the index arrays, the linear surface
// over it). Run pinned, one core and four, interleaved:
//
//   bench/calc/delaunay_side_by_side.sh [rounds] [one core] [four cores]
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

#include "../platform/numeric/cgal_delaunay.h"
#include "calc/data_points.h"
#include "calc/request_reader.h"
#include "calc/triangulated_surface.h"
#include "million_survey.h"
#include "platform/numeric/freed_memory.h"
#include "platform/numeric/triangulation.h"

namespace calvian::calc::bench {
namespace {

DataPoints requestPoints(std::size_t n) {
  SurveyPoints s = millionSurvey(n, 20240611);
  return {std::move(s.x), std::move(s.y), std::move(s.z)};
}

const DataPoints& pointsOf(benchmark::State& state) {
  static std::size_t made = 0;
  static DataPoints points;
  if (made != std::size_t(state.range(0))) {
    made = std::size_t(state.range(0));
    points = requestPoints(made);
  }
  return points;
}

void BM_BareCgal(benchmark::State& state) {
  const DataPoints& p = pointsOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(num::bench::cgalDelaunayTriangles(p.x, p.y));
}
BENCHMARK(BM_BareCgal)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Merging and triangulating, as the helper does before any grid or contour.
void BM_HelperTriangulation(benchmark::State& state) {
  const DataPoints& p = pointsOf(state);
  for (auto _ : state) {
    const DataPoints merged = mergedDataPoints(p);
    const TriangulatedSurface surface(merged, SurfaceMethod::Linear);
    benchmark::DoNotOptimize(surface.triangulation().triangleCount());
  }
}
BENCHMARK(BM_HelperTriangulation)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Delaunay triangulation alone, on the merged points, copied into the index arrays.
void BM_HelperDelaunay(benchmark::State& state) {
  const DataPoints merged = mergedDataPoints(pointsOf(state));
  for (auto _ : state)
    benchmark::DoNotOptimize(num::Triangulation(merged.x, merged.y).triangleCount());
}
BENCHMARK(BM_HelperDelaunay)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The points read from the request's text, as the helper reads them before merging.
void BM_HelperReadPoints(benchmark::State& state) {
  const DataPoints& p = pointsOf(state);
  std::string text = "user\rkey\r";
  for (const std::vector<double>* column : {&p.x, &p.y, &p.z}) {
    text += std::to_string(column->size()) + "\r";
    for (double v : *column) {
      char line[32];
      char* end = std::to_chars(line, line + sizeof line, v).ptr;
      *end++ = '\r';
      text.append(line, end);
    }
  }
  for (auto _ : state) {
    RequestReader reader(text);
    benchmark::DoNotOptimize(readDataPoints(reader).size());
  }
}
BENCHMARK(BM_HelperReadPoints)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HelperMerge(benchmark::State& state) {
  const DataPoints& p = pointsOf(state);
  for (auto _ : state) benchmark::DoNotOptimize(mergedDataPoints(p).size());
}
BENCHMARK(BM_HelperMerge)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace calvian::calc::bench

// The allocator as the helpers set it up.
int main(int argc, char** argv) {
  calvian::num::limitAllocatorArenas();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
