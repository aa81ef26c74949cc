// The profile and volume helpers end to end, from the request written to the marker found:
// volumes and cut areas of a 50 000-point TIN over a region covering half the data at order 7
// by both integration rules, an advanced (block-kriging) volume on 2 000 points, and a kriging
// profile of 1 000 stations.
#include <benchmark/benchmark.h>

#include "helper_run.h"

namespace calvian::calc::bench {
namespace {

// An L-shaped border reaching out of the 1 000 m square of the survey: inside the data it
// covers 1000 × 300 + 400 × 500 m², half the square.
const std::vector<double> kRegionX{-50, 1050, 1050, 400, 400, -50};
const std::vector<double> kRegionY{-50, -50, 300, 300, 800, 800};

std::string volumeRequest(int mode, int method, const Survey& s, int order, int rule) {
  Request r;
  r.real(mode).vector(s.x).vector(s.y).vector(s.z).real(method);
  r.vector(kRegionX).vector(kRegionY).real(order).real(rule);
  r.real(1).real(100);  // cut areas wanted, grid detail
  r.real(0).real(110);  // a level reference at 110
  r.vector({0}).vector({0}).vector({0});
  r.real(25).real(300).real(4).real(0).real(1).real(1);  // spherical variogram
  return r.text();
}

void BM_VolumesTinFiftyThousandPointsOrderSeven(benchmark::State& state) {
  const int rule = int(state.range(0));
  const std::string request = volumeRequest(1, 3, surveyPoints(50000, 20240607), 7, rule);
  for (auto _ : state) runToMarker("tavrop-volumenes", request);
}
BENCHMARK(BM_VolumesTinFiftyThousandPointsOrderSeven)
    ->ArgName("rule")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_VolumesAdvancedKrigingTwoThousandPoints(benchmark::State& state) {
  const std::string request = volumeRequest(2, 2, surveyPoints(2000, 20240607), 5, 1);
  for (auto _ : state) runToMarker("tavrop-volumenes", request);
}
BENCHMARK(BM_VolumesAdvancedKrigingTwoThousandPoints)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_ProfileKrigingThousandStations(benchmark::State& state) {
  const Survey s = surveyPoints(2000, 20240607);
  Request r;
  // A trace of 999 m with a station every metre, plus its vertices.
  r.vector({100, 700, 700}).vector({100, 100, 499}).vector(s.x).vector(s.y).vector(s.z);
  r.real(2).real(1).vector({123456}).vector({0}).vector({123456}).vector({0});
  r.real(25).real(300).real(4).real(0).real(1);
  const std::string request = r.text();
  for (auto _ : state) runToMarker("tavrop-perfiles", request);
}
BENCHMARK(BM_ProfileKrigingThousandStations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
}  // namespace calvian::calc::bench

BENCHMARK_MAIN();
