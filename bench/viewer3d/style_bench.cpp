// The 3-D view of a 1000 x 1000 terrain model in each of the terrain window's six styles, drawn
// by the same plot calls the window makes, in a 1280 x 800 figure: each frame turns the camera by
// one orbit step and renders the figure. Styles: 1 filled bands with black lines, 2 lines in 3-D,
// 3 mesh, 4 mesh with lines below, 5 surface with interpolated colours, 6 lit surface.
// --nodes=N draws an N x N model instead (a smaller one for a profiler). Run with
// --benchmark_min_time=3 or more: a frame takes about a tenth of a second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_renderer.h"
#include "terrain/terrain_styles.h"
#include "terrain_grid.h"

namespace {

using namespace calvian;
using val::Value;

int nodes = 1000;

// CPU seconds of the whole process, all threads: on a shared machine the frame's work, where the
// wall time also holds the waits for cores other programs hold.
double processSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

plots::GridData model(int n) {
  plots::GridData g;
  const Value z = bench::terrainGrid(n, g.x, g.y);
  g.z.resize(static_cast<std::size_t>(n) * n);
  for (std::size_t i = 0; i < g.y.size(); ++i)
    for (std::size_t j = 0; j < g.x.size(); ++j) g.z[i * g.x.size() + j] = z.number(i, j);
  return g;
}

void BM_StyleFrames(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  static const plots::GridData g = model(nodes);
  hg::ScopedWorld world;
  const hg::Handle fig =
      hg::create(hg::Type::Figure, hg::kRoot,
                 {{"Visible", "off"}, {"Position", Value::row({0, 0, 1280, 800})}});
  const hg::Handle ax = hg::create(hg::Type::Axes, fig, {});
  terrain::plotTerrainStyle(ax, style, g);
  hg::view(ax, 3);
  hg::daspect(ax, {1, 1, 0.25});
  render::FigureRenderer renderer(fig);
  renderer.render();
  const double cpu0 = processSeconds();
  for (auto _ : state) {
    hg::camorbit(ax, 1, 0, "data", "z");
    benchmark::DoNotOptimize(renderer.render());
  }
  state.counters["cpu_ms"] =
      1e3 * (processSeconds() - cpu0) / static_cast<double>(state.iterations());
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StyleFrames)
    ->ArgName("style")
    ->DenseRange(1, 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--nodes=", 8) == 0)
      nodes = std::stoi(argv[i] + 8);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
