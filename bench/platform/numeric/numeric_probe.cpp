// Command-line probe that runs one numeric routine on files and writes the result as raw
// doubles, so other tools can time the same inputs and compare results (see bench/compare.py).
//
//   numeric_probe delaunay --in pts.csv [--out tri.bin] [--repeat K]
//   numeric_probe cgal-delaunay --in pts.csv [--repeat K]
//   numeric_probe grid --method linear|cubic|nearest|v4 --in pts.csv --nx N --ny N
//                 [--x0 A --x1 B --y0 C --y1 D] --out z.bin [--repeat K]
//   numeric_probe grid-stages --method linear|cubic --in pts.csv --nx N --ny N [--repeat K]
//   numeric_probe contour --in z.bin --nx N --ny N --x0 A --x1 B --y0 C --y1 D
//                 --levels levels.bin --out cm.bin [--repeat K]
//
// Grids are row-major, one row per y. Triangles are written as 0-based vertex indices, three
// per triangle; a contour matrix as its first row followed by its second row. The best time of
// K runs of the computation alone (no file input or output) is printed as "seconds <t>", the
// least CPU time of all threads together as "cpu-seconds <t>". grid-stages prints the least CPU
// time of each stage of triangle-based gridding: triangulation, interpolant, grid evaluation.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "cgal_delaunay.h"
#include "platform/numeric/biharmonic_interpolant.h"
#include "platform/numeric/contour_bands.h"
#include "platform/numeric/contourc.h"
#include "platform/numeric/cubic_interpolant.h"
#include "platform/numeric/linear_interpolant.h"
#include "platform/numeric/linspace.h"
#include "platform/numeric/nearest_interpolant.h"
#include "platform/numeric/triangulation.h"

namespace {

using namespace calvian::num;
using calvian::num::bench::PointSet;

using Options = std::map<std::string, std::string>;

std::string need(const Options& o, const std::string& key) {
  const auto it = o.find(key);
  if (it == o.end()) throw std::runtime_error("missing --" + key);
  return it->second;
}

double number(const Options& o, const std::string& key, double fallback) {
  const auto it = o.find(key);
  return it == o.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
}

// CPU time of the whole process, all threads: unlike wall time, not inflated by other programs
// sharing the cores.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Best wall time of `repeat` runs of f, which returns its result.
template <class F>
auto timed(int repeat, F f) {
  double best = std::numeric_limits<double>::infinity();
  double bestCpu = best;
  decltype(f()) result{};
  for (int r = 0; r < repeat; ++r) {
    const double c0 = processCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    result = f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    bestCpu = std::min(bestCpu, processCpuSeconds() - c0);
  }
  std::printf("seconds %.6f\n", best);
  std::printf("cpu-seconds %.6f\n", bestCpu);
  return result;
}

int delaunay(const Options& o, int repeat) {
  const PointSet p = bench::readPointsCsv(need(o, "in"));
  // Built and dropped within the timing, as cgal-delaunay does with its triangulation.
  const std::size_t count = timed(repeat, [&] { return Triangulation(p.x, p.y).triangleCount(); });
  std::printf("triangles %zu\n", count);
  if (o.count("out")) {
    const Triangulation tri(p.x, p.y);
    std::vector<double> flat;
    for (const auto& t : tri.triangles()) flat.insert(flat.end(), t.begin(), t.end());
    bench::writeDoubles(o.at("out"), flat);
  }
  return 0;
}

int cgalDelaunay(const Options& o, int repeat) {
  const PointSet p = bench::readPointsCsv(need(o, "in"));
  const std::size_t triangles =
      timed(repeat, [&] { return bench::cgalDelaunayTriangles(p.x, p.y); });
  std::printf("triangles %zu\n", triangles);
  return 0;
}

int grid(const Options& o, int repeat) {
  const PointSet p = bench::readPointsCsv(need(o, "in"));
  const std::string method = need(o, "method");
  const auto [xmin, xmax] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [ymin, ymax] = std::minmax_element(p.y.begin(), p.y.end());
  const auto xs = linspace(number(o, "x0", *xmin), number(o, "x1", *xmax),
                           static_cast<std::size_t>(number(o, "nx", 100)));
  const auto ys = linspace(number(o, "y0", *ymin), number(o, "y1", *ymax),
                           static_cast<std::size_t>(number(o, "ny", 100)));
  const auto z = timed(repeat, [&]() -> std::vector<double> {
    if (method == "linear" || method == "cubic") {
      const Triangulation tri(p.x, p.y);
      if (method == "linear") return LinearInterpolant(tri, p.z).evaluateGrid(xs, ys);
      return CubicInterpolant(tri, p.z).evaluateGrid(xs, ys);
    }
    if (method == "nearest") return NearestInterpolant(p.x, p.y, p.z).evaluateGrid(xs, ys);
    if (method == "v4") return BiharmonicInterpolant(p.x, p.y, p.z).evaluateGrid(xs, ys);
    throw std::runtime_error("unknown method " + method);
  });
  bench::writeDoubles(need(o, "out"), z);
  return 0;
}

// Where the time of triangle-based gridding goes: each stage's least CPU time over the runs.
int gridStages(const Options& o, int repeat) {
  const PointSet p = bench::readPointsCsv(need(o, "in"));
  const std::string method = need(o, "method");
  if (method != "linear" && method != "cubic") throw std::runtime_error("linear or cubic only");
  const auto [xmin, xmax] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [ymin, ymax] = std::minmax_element(p.y.begin(), p.y.end());
  const auto xs = linspace(*xmin, *xmax, static_cast<std::size_t>(number(o, "nx", 100)));
  const auto ys = linspace(*ymin, *ymax, static_cast<std::size_t>(number(o, "ny", 100)));
  double best[3] = {std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
  for (int r = 0; r < repeat; ++r) {
    const double c0 = processCpuSeconds();
    const Triangulation tri(p.x, p.y);
    const double c1 = processCpuSeconds();
    std::unique_ptr<ScatteredInterpolant> f;
    if (method == "linear")
      f = std::make_unique<LinearInterpolant>(tri, p.z);
    else
      f = std::make_unique<CubicInterpolant>(tri, p.z);
    const double c2 = processCpuSeconds();
    const auto z = f->evaluateGrid(xs, ys);
    const double c3 = processCpuSeconds();
    best[0] = std::min(best[0], c1 - c0);
    best[1] = std::min(best[1], c2 - c1);
    best[2] = std::min(best[2], c3 - c2);
  }
  std::printf("triangulation %.6f\ninterpolant %.6f\nevaluation %.6f\n", best[0], best[1], best[2]);
  return 0;
}

int contour(const Options& o, int repeat) {
  const auto z = bench::readDoubles(need(o, "in"));
  const auto levels = bench::readDoubles(need(o, "levels"));
  const auto xs = linspace(number(o, "x0", 0), number(o, "x1", 1),
                           static_cast<std::size_t>(number(o, "nx", 0)));
  const auto ys = linspace(number(o, "y0", 0), number(o, "y1", 1),
                           static_cast<std::size_t>(number(o, "ny", 0)));
  const ContourMatrix cm = timed(repeat, [&] { return contourc(xs, ys, z, levels); });
  std::printf("columns %zu\n", cm.columns());
  std::vector<double> flat = cm.first;
  flat.insert(flat.end(), cm.second.begin(), cm.second.end());
  bench::writeDoubles(need(o, "out"), flat);
  return 0;
}

// Filled bands of the same grid form: the band areas in level order are written out.
int bands(const Options& o, int repeat) {
  const auto z = bench::readDoubles(need(o, "in"));
  const auto levels = bench::readDoubles(need(o, "levels"));
  const auto xs = linspace(number(o, "x0", 0), number(o, "x1", 1),
                           static_cast<std::size_t>(number(o, "nx", 0)));
  const auto ys = linspace(number(o, "y0", 0), number(o, "y1", 1),
                           static_cast<std::size_t>(number(o, "ny", 0)));
  const ContourBands b = timed(repeat, [&] { return contourBands(xs, ys, z, levels); });
  std::vector<double> areas;
  for (const Band& band : b.bands) areas.push_back(band.area());
  bench::writeDoubles(need(o, "out"), areas);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 2)
      throw std::runtime_error(
          "usage: numeric_probe delaunay|cgal-delaunay|grid|grid-stages|contour|bands ...");
    Options o;
    for (int i = 2; i + 1 < argc; i += 2) {
      std::string key = argv[i];
      if (key.rfind("--", 0) != 0) throw std::runtime_error("unexpected " + key);
      o[key.substr(2)] = argv[i + 1];
    }
    const int repeat = std::max(1, static_cast<int>(number(o, "repeat", 1)));
    const std::string command = argv[1];
    if (command == "delaunay") return delaunay(o, repeat);
    if (command == "cgal-delaunay") return cgalDelaunay(o, repeat);
    if (command == "grid") return grid(o, repeat);
    if (command == "grid-stages") return gridStages(o, repeat);
    if (command == "contour") return contour(o, repeat);
    if (command == "bands") return bands(o, repeat);
    throw std::runtime_error("unknown command " + command);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "numeric_probe: %s\n", e.what());
    return 1;
  }
}
