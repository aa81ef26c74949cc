// Camera motion over a terrain surface in a 1280 x 800 figure: each frame turns the camera by
// one orbit step and renders the figure. The terrain is generated from a seed (250 x 250 and
// 1000 x 1000 nodes, survey coordinates, blank outside an irregular outline as a gridded model
// is) or read from an ASCII grid file given as --grid=FILE (ncols, nrows, xllcorner, yllcorner,
// cellsize and an optional NODATA_value header, then the rows from north to south). Three
// cases: a surface with interpolated colours, the same lit by a scene light, and a mesh. Each
// runs with all cores and with two raster threads.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/figure_renderer.h"

namespace {

using namespace calvian;
using hg::Handle;
using val::Value;

// A node in row r and column c is z[r + c * y.size()]. NaN marks a blank node, whether it lies
// outside the generated outline or holds the file's no-data value.
struct Grid {
  std::vector<double> x, y, z;  // z: rows by y, columns by x, column-major
};

// Filled by main before the benchmarks run. While it is empty, gridOf generates its terrain.
std::string gridFile;

Grid generated(int n, std::uint32_t seed) {
  Grid g;
  const double x0 = 352417.3, y0 = 6213880.6, side = 2500.0;
  for (int i = 0; i < n; ++i) g.x.push_back(x0 + side * i / (n - 1));
  for (int i = 0; i < n; ++i) g.y.push_back(y0 + side * i / (n - 1));
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  struct Hill {
    double cx, cy, r, h;
  };
  std::vector<Hill> hills;
  // Values in a braced list are evaluated left to right, so the draws always go to cx, cy, r and h
  // in that order and a seed gives the same hills. Radii run from 80 to 580, heights from -60 to
  // 120.
  for (int k = 0; k < 40; ++k)
    hills.push_back({side * u(rng), side * u(rng), 80 + 500 * u(rng), -60 + 180 * u(rng)});
  g.z.resize(static_cast<std::size_t>(n) * n);
  for (int c = 0; c < n; ++c) {
    for (int r = 0; r < n; ++r) {
      const double px = g.x[c] - x0, py = g.y[r] - y0;
      // Blank outside a tilted, lobed outline, as a model gridded from a survey is.
      const double ax = (px - side / 2) * 0.94 + (py - side / 2) * 0.34;
      // ax and ay are the offsets from the centre turned by about 20 degrees; 0.94² + 0.34² =
      // 0.9992, so lengths barely change.
      const double ay = -(px - side / 2) * 0.34 + (py - side / 2) * 0.94;
      // Five lobes around the outline, scaling its radius between 0.88 and 1.12.
      const double lobe = 1 + 0.12 * std::sin(5 * std::atan2(ay, ax));
      double h = NAN;
      if (std::hypot(ax / 1.1, ay / 0.8) < side * 0.5 * lobe) {
        h = 412.0 + 0.01 * px - 0.004 * py;
        for (const Hill& k : hills)
          h += k.h *
               std::exp(-((px - k.cx) * (px - k.cx) + (py - k.cy) * (py - k.cy)) / (k.r * k.r));
        h += 1.5 * std::sin(px / 37.0) * std::cos(py / 53.0);
      }
      g.z[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * n] = h;
    }
  }
  return g;
}

Grid readAsciiGrid(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::map<std::string, double> head;
  std::string key;
  while (in >> key) {
    std::string lower;
    for (char ch : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The header has no end mark: the first token not starting with a letter, such as 412.5 or
    // -9999, is already the first height. The stream steps back over it so that the row loop reads
    // it again.
    if (lower.empty() || !(std::isalpha(static_cast<unsigned char>(lower[0])))) {
      in.seekg(-static_cast<std::streamoff>(key.size()), std::ios::cur);
      break;
    }
    in >> head[lower];
  }
  // A missing key reads as 0 through operator[], so an absent ncols, nrows or cellsize is caught
  // by the check below.
  const int cols = static_cast<int>(head["ncols"]), rows = static_cast<int>(head["nrows"]);
  const double cell = head["cellsize"];
  // Without the header entry this is NaN, which equals nothing, so no height is blanked.
  const double noData = head.count("nodata_value") ? head["nodata_value"] : NAN;
  if (cols < 2 || rows < 2 || !(cell > 0)) throw std::runtime_error("bad grid header: " + path);
  Grid g;
  for (int c = 0; c < cols; ++c) g.x.push_back(head["xllcorner"] + cell * c);
  for (int r = 0; r < rows; ++r) g.y.push_back(head["yllcorner"] + cell * r);
  g.z.resize(static_cast<std::size_t>(rows) * cols);
  // The first row in the file is the northernmost and goes to the highest r, because g.y ascends.
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = 0; c < cols; ++c) {
      double v = NAN;
      if (!(in >> v)) throw std::runtime_error("short grid: " + path);
      g.z[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * rows] = v == noData ? NAN : v;
    }
  }
  return g;
}

enum Case { Interpolated = 0, Lit = 1, Mesh = 2 };

struct Scene {
  Handle fig = hg::kRoot, ax = hg::kRoot, light = hg::kRoot;
};

// The heights serve as CData too, so colour follows elevation. light stays kRoot except for Lit,
// and the caller must delete fig.
Scene makeScene(const Grid& g, Case kind) {
  Scene s;
  s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                     {{"Visible", "off"}, {"Position", Value::row({0, 0, 1280, 800})}});
  s.ax = hg::create(hg::Type::Axes, s.fig, {});
  const Value z = Value::matrix(g.y.size(), g.x.size(), g.z);
  std::vector<std::pair<std::string, Value>> props = {
      {"XData", Value::row(g.x)}, {"YData", Value::row(g.y)}, {"ZData", z}, {"CData", z}};
  if (kind == Mesh) {
    props.push_back({"FaceColor", Value::row({1, 1, 1})});
    props.push_back({"EdgeColor", "flat"});
  } else {
    props.push_back({"FaceColor", "interp"});
    props.push_back({"EdgeColor", "none"});
  }
  if (kind == Lit) props.push_back({"FaceLighting", "gouraud"});
  hg::create(hg::Type::Surface, s.ax, props);
  hg::view(s.ax, 3);
  hg::axis(s.ax, "vis3d");
  if (kind == Lit) {
    s.light = hg::create(hg::Type::Light, s.ax, {});
    hg::camlight(s.light, 30, 30, "infinite");
  }
  return s;
}

// Keeps each grid for later runs, so it is made once per n. The reference stays valid as grids are
// added, because std::map doesn't move its elements. With a file, n is only the key.
const Grid& gridOf(int n) {
  static std::map<int, Grid> grids;
  auto it = grids.find(n);
  if (it == grids.end())
    it = grids.emplace(n, gridFile.empty() ? generated(n, 20261212u) : readAsciiGrid(gridFile))
             .first;
  return it->second;
}

void BM_CameraOrbit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto kind = static_cast<Case>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  num::setThreadCount(static_cast<unsigned>(threads));
  const Grid& grid = gridOf(n);
  const Scene s = makeScene(grid, kind);
  render::FigureRenderer renderer(s.fig);
  // The first frame is rendered before timing starts, so its set-up cost stays out of the loop.
  renderer.render();
  for (auto _ : state) {
    hg::camorbit(s.ax, 1, 0, "data", "z");
    // The light is placed again after every orbit step, so the lit case's frame time includes
    // this.
    if (kind == Lit) hg::camlight(s.light, 30, 30, "infinite");
    benchmark::DoNotOptimize(renderer.render());
  }
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::string(kind == Interpolated ? "interp"
                             : kind == Lit        ? "lit"
                                                  : "mesh") +
                 ", " + (threads == 0 ? "all cores" : std::to_string(threads) + " threads"));
  hg::deleteObject(s.fig);
}

// Twelve runs; the order in Args must match range(0), range(1) and range(2) in BM_CameraOrbit. A
// thread count of 0 means all cores.
void cases(benchmark::internal::Benchmark* b) {
  for (int n : {250, 1000})
    for (int kind : {Interpolated, Lit, Mesh})
      for (int threads : {0, 2}) b->Args({n, kind, threads});
}
// Wall time is what counts here, since CPU time of the main thread would miss work done on other
// threads.
BENCHMARK(BM_CameraOrbit)->Apply(cases)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Must precede the QGuiApplication, which chooses its platform plugin when constructed. A value
  // already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Closes the gaps left by --grid= arguments. kept never passes i, so no unread argument is
  // overwritten; if several are given, the last one wins.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--grid=", 7) == 0) {
      gridFile = argv[i] + 7;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
