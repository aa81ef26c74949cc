// Ordinary kriging of 2 000 survey points onto a 250 × 250 grid, with every data point in every
// estimate and with the 16 nearest. With --export=<folder> the program instead runs each case
// once (the 16 nearest at their best of three), writes the data, the grid, its estimates and its
// times there, and exits (--case=all or --case=nmax16 runs that case alone); the script
// compare_gstat.py uses that to time gstat on the same data.
// With --memory=<points> it krigs that many points once with all of them in every estimate (or,
// with --explorer, builds the cursor explorer's system), prints a checksum of the results and
// exits, for measuring peak memory; --model=<number> picks the variogram model (4, spherical, by
// default).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>

#include "bench_data.h"
#include "kriging/krige1.h"
#include "kriging/kriging_system.h"
#include "kriging/ukstd.h"

namespace calvian::terrain::bench {
namespace {

constexpr Eigen::Index kPoints = 2000, kGrid = 250;
constexpr double kExtent = 1000, kSill = 25, kRange = 300;
constexpr int kSpherical = 4;

struct Case {
  Scatter data = surveyPoints(kPoints, kExtent, 20240607);
  Eigen::VectorXd xt, yt;
  Case() { gridNodes(kGrid, kGrid, kExtent, xt, yt); }
};

const Case& theCase() {
  static const Case c;
  return c;
}

UkstdResult krige(const Case& c, std::optional<double> NMAX, unsigned threads = 0) {
  VariogramRecord v;
  v.model = kSpherical;
  v.Sill = kSill;
  v.Range = kRange;
  // A neighbourhood needs no N x N matrix: its systems come from the variogram.
  const Eigen::MatrixXd a = NMAX ? Eigen::MatrixXd() : krige1(c.data.x, c.data.y, v).a;
  UkstdOptions options;
  options.results = 2;
  options.NMAX = NMAX;
  options.threads = threads;
  Eigen::MatrixXd param(1, 2);
  param << kSill, kRange;
  return ukstd(c.data.z, a, 0, "monom   ", {double(kSpherical)}, param, c.data.x, c.data.y, c.xt,
               c.yt, options);
}

// The argument is the number of threads, 0 for every hardware thread.
void BM_OrdinaryKrigingAllPoints(benchmark::State& state) {
  const Case& c = theCase();
  for (auto _ : state)
    benchmark::DoNotOptimize(krige(c, std::nullopt, unsigned(state.range(0))).Zaster.data());
}
BENCHMARK(BM_OrdinaryKrigingAllPoints)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_OrdinaryKrigingNmax16(benchmark::State& state) {
  const Case& c = theCase();
  for (auto _ : state)
    benchmark::DoNotOptimize(krige(c, 16.0, unsigned(state.range(0))).Zaster.data());
}
BENCHMARK(BM_OrdinaryKrigingNmax16)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

int exportRun(const std::string& folder, const std::string& only) {
  const Case& c = theCase();
  writeColumns(folder + "/data.csv", "x,y,z", {&c.data.x, &c.data.y, &c.data.z});
  std::ofstream(folder + "/setup.txt")
      << kGrid << " " << kExtent << " " << kSill << " " << kRange << "\n";
  for (const auto& [name, NMAX] : {std::pair{"all", std::optional<double>{}},
                                   std::pair{"nmax16", std::optional<double>{16}}}) {
    if (!only.empty() && only != name) continue;
    // The short case is timed at its best of three, as gstat_kriging.R does for gstat.
    double seconds = std::numeric_limits<double>::infinity();
    UkstdResult r;
    for (int run = 0; run < (NMAX ? 3 : 1); ++run) {
      const auto start = std::chrono::steady_clock::now();
      r = krige(c, NMAX);
      seconds = std::min(
          seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    writeColumns(folder + "/calvian_" + name + ".csv", "x,y,pred,var",
                 {&c.xt, &c.yt, &r.Zaster, &r.sigma});
    std::ofstream(folder + "/calvian_" + name + "_seconds.txt") << seconds << "\n";
  }
  return 0;
}

// One all-points kriging (or one explorer system) of `points` survey points.
int memoryRun(Eigen::Index points, int model, bool explorer) {
  const Scatter data = surveyPoints(points, kExtent, 20240607);
  VariogramRecord v;
  v.model = model;
  v.Sill = kSill;
  v.Range = kRange;
  const auto start = std::chrono::steady_clock::now();
  double sum = 0;
  if (explorer) {
    const KrigingSystem system(data.x, data.y, data.z, v);
    for (int k = 0; k < 100; ++k) {
      const auto e = system.at(kExtent * (k + 0.37) / 100, kExtent * (k * 7 % 100 + 0.61) / 100);
      sum += e.height + e.variance + e.dzdx + e.dzdy;
    }
  } else {
    Eigen::VectorXd xt, yt;
    gridNodes(100, 100, kExtent, xt, yt);
    UkstdOptions options;
    options.results = 2;
    Eigen::MatrixXd param(1, 2);
    param << kSill, kRange;
    const Eigen::MatrixXd a = krige1(data.x, data.y, v).a;
    const UkstdResult r =
        ukstd(data.z, a, 0, "monom   ", {double(model)}, param, data.x, data.y, xt, yt, options);
    sum = r.Zaster.sum() + r.sigma.sum();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %td points, model %d: %.3f s, checksum %a\n", explorer ? "explorer" : "ukstd",
              points, model, seconds, sum);
  return 0;
}

}  // namespace
}  // namespace calvian::terrain::bench

int main(int argc, char** argv) {
  long points = 0;
  int model = 4;
  bool explorer = false;
  std::string exportFolder, onlyCase;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--export=", 9) == 0) exportFolder = argv[i] + 9;
    if (std::strncmp(argv[i], "--case=", 7) == 0) onlyCase = argv[i] + 7;
    if (std::strncmp(argv[i], "--memory=", 9) == 0) points = std::atol(argv[i] + 9);
    if (std::strncmp(argv[i], "--model=", 8) == 0) model = std::atoi(argv[i] + 8);
    if (std::strcmp(argv[i], "--explorer") == 0) explorer = true;
  }
  if (!exportFolder.empty()) return calvian::terrain::bench::exportRun(exportFolder, onlyCase);
  if (points > 0) return calvian::terrain::bench::memoryRun(points, model, explorer);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
