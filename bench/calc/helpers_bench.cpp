// The helper programs end to end, from the request written to the marker found: contours and
// grids by kriging (2 000 and 10 000 points) and by triangulation (100 000 points) at detail 80,
// and the variogram fit of 2 000 points.
#include <benchmark/benchmark.h>

#include "helper_run.h"

namespace calvian::calc::bench {
namespace {

std::vector<double> levelsEvery(double step) {
  std::vector<double> levels{0};  // the placeholder heading the list
  for (double z = 80; z <= 130; z += step) levels.push_back(z);
  return levels;
}

std::string contourRequest(const std::string& method, const Survey& s) {
  Request r;
  r.line(method).vector(s.x).vector(s.y).vector(s.z).vector(levelsEvery(1)).real(80);
  r.vector({123456}).vector({0}).vector({123456}).vector({0});
  // Sill, Rango, modelo (spherical), P, Polin code, r, b; ignored by the other methods.
  if (method == "KRIGEADO") r.real(25).real(300).real(4).real(0).real(1).real(0).real(0);
  return r.text();
}

void BM_TavropKrigingTwoThousandPoints(benchmark::State& state) {
  const std::string request = contourRequest("KRIGEADO", surveyPoints(2000, 20240607));
  for (auto _ : state) runToMarker("tavrop", request);
}
BENCHMARK(BM_TavropKrigingTwoThousandPoints)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

// The contour window's largest kriging: 10 000 points. Run under `taskset` with one core and
// with four to see how the factorisation and the grid spread over the cores.
void BM_TavropKrigingTenThousandPoints(benchmark::State& state) {
  const std::string request = contourRequest("KRIGEADO", surveyPoints(10000, 20240607));
  for (auto _ : state) runToMarker("tavrop", request);
}
BENCHMARK(BM_TavropKrigingTenThousandPoints)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_TavropTinHundredThousandPoints(benchmark::State& state) {
  const std::string request = contourRequest("TIN", surveyPoints(100000, 20240607));
  for (auto _ : state) runToMarker("tavrop", request);
}
BENCHMARK(BM_TavropTinHundredThousandPoints)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_TavropMlcvTwoThousandPoints(benchmark::State& state) {
  const Survey s = surveyPoints(2000, 20240607);
  // Every model the fitting dialog can offer.
  std::vector<double> models;
  for (int m = 1; m <= 15; ++m) models.push_back(m);
  const std::string request = Request().vector(s.x).vector(s.y).vector(s.z).vector(models).text();
  for (auto _ : state) runToMarker("tavrop_mlcv", request);
}
BENCHMARK(BM_TavropMlcvTwoThousandPoints)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace calvian::calc::bench

BENCHMARK_MAIN();
