// The terrain model from the Draw press to its first 3-D frame, and the frames after it.
//
// Draw: 100 000 survey points (seeded) on a 2:1 view, linear and cubic, detail 20 and 80, timed
// in four parts: gridding (the heights at the model's nodes), masking (the model area), making
// the objects (the styled plot in the 3-D axes) and rendering the first 1280 x 800 frame.
// Frames: one camera orbit step and a render per frame for styles 3, 5 and 6 at detail 80 on a
// 2:1 and a 4:1 view. Kriging: 2 000 points at detail 80, the grid alone. Style 1: filled bands,
// lines of 20 levels at detail 80.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "kriging/mdt_grid.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/numeric/contour_bands.h"
#include "platform/plots/contour_lines.h"
#include "platform/plots/filled_contours.h"
#include "platform/plots/new_plot.h"
#include "platform/plots/shading.h"
#include "platform/render/figure_renderer.h"
#include "terrain/terrain_styles.h"

namespace {

using namespace calvian;
using val::Value;

constexpr double X0 = 352417.3, Y0 = 6213880.6;

// Points of a hilly survey over a w x h area, irregular places.
terrain::MdtInputs survey(std::size_t n, double w, double h, unsigned seed = 3) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  terrain::MdtInputs in;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = w * u(rng), y = h * u(rng);
    in.X.push_back(X0 + x);
    in.Y.push_back(Y0 + y);
    in.Z.push_back(412 + 30 * std::sin(x / 170) * std::cos(y / 130) + 0.01 * x + u(rng) * 0.2);
  }
  in.view = {X0 - 10, X0 + w + 10, Y0 - 10, Y0 + h + 10};
  // A boundary slanted across the survey and one hole.
  in.boundary = terrain::Ring{{X0 + 0.02 * w, X0 + 0.97 * w, X0 + 0.9 * w, X0 + 0.05 * w},
                              {Y0 + 0.05 * h, Y0 + 0.01 * h, Y0 + 0.96 * h, Y0 + 0.9 * h}};
  in.holes = {terrain::Ring{{X0 + 0.4 * w, X0 + 0.5 * w, X0 + 0.45 * w},
                            {Y0 + 0.4 * h, Y0 + 0.42 * h, Y0 + 0.55 * h}}};
  return in;
}

plots::GridData gridData(const terrain::MdtGrid& g) {
  plots::GridData d{g.ValoresX, g.ValoresY, {}};
  for (std::size_t i = 0; i < g.ValoresY.size(); ++i)
    for (std::size_t j = 0; j < g.ValoresX.size(); ++j)
      d.z.push_back(g.ZI(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)));
  return d;
}

struct Scene {
  hg::ScopedWorld world;
  hg::Handle fig = hg::create(hg::Type::Figure, hg::kRoot,
                              {{"Visible", "off"}, {"Position", Value::row({0, 0, 1280, 800})}});
  hg::Handle ax = hg::create(hg::Type::Axes, fig, {});
};

// The terrain window's plot calls, but style 1 with 20 levels spread over the heights.
void drawStyle(hg::Handle ax, int style, const plots::GridData& d) {
  if (style != 1) {
    terrain::plotTerrainStyle(ax, style, d);
    return;
  }
  plots::contourf(ax, d, plots::autoLevels(d.z, 20));
  plots::shading(ax, "flat");
  plots::hold(ax, true);
  plots::contour(ax, d, {plots::autoLevels(d.z, 20), Value::row({0, 0, 0}), false});
  plots::hold(ax, false);
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Draw press to first frame, split in four counters (seconds per iteration).
void BM_DrawToFirstFrame(benchmark::State& state) {
  const int method = static_cast<int>(state.range(0));
  const double detail = static_cast<double>(state.range(1));
  terrain::MdtInputs in = survey(100000, 2000, 1000);
  in.method = method;
  in.detail = detail;
  double grid = 0, mask = 0, objects = 0, render = 0;
  for (auto _ : state) {
    Scene s;
    auto t = std::chrono::steady_clock::now();
    const double step = std::min(in.view[1] - in.view[0], in.view[3] - in.view[2]) / detail;
    const auto gx = terrain::gridValues(in.view[0], in.view[1], step);
    const auto gy = terrain::gridValues(in.view[2], in.view[3], step);
    const std::vector<bool> area = terrain::modelArea(gx, gy, in);
    mask += seconds(t);
    t = std::chrono::steady_clock::now();
    const terrain::MdtGrid g = terrain::mdtGrid(in);
    grid += seconds(t);
    t = std::chrono::steady_clock::now();
    drawStyle(s.ax, 5, gridData(g));
    objects += seconds(t);
    t = std::chrono::steady_clock::now();
    render::FigureRenderer renderer(s.fig);
    benchmark::DoNotOptimize(renderer.render());
    render += seconds(t);
    benchmark::DoNotOptimize(area);
  }
  const double n = static_cast<double>(state.iterations());
  // mdtGrid masks too: the gridding is its time less the masking alone.
  state.counters["grid_ms"] = 1e3 * (grid - mask) / n;
  state.counters["mask_ms"] = 1e3 * mask / n;
  state.counters["objects_ms"] = 1e3 * objects / n;
  state.counters["render_ms"] = 1e3 * render / n;
}
BENCHMARK(BM_DrawToFirstFrame)
    ->ArgNames({"method", "detail"})
    ->Args({3, 20})
    ->Args({3, 80})
    ->Args({1, 20})
    ->Args({1, 80})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A frame during camera motion: one orbit step and a render.
void BM_CameraFrame(benchmark::State& state) {
  const int style = static_cast<int>(state.range(0));
  const double ratio = static_cast<double>(state.range(1));
  terrain::MdtInputs in = survey(20000, 1000 * ratio, 1000);
  in.method = 3;
  in.detail = 80;
  const terrain::MdtGrid g = terrain::mdtGrid(in);
  Scene s;
  drawStyle(s.ax, style, gridData(g));
  hg::daspect(s.ax, {1, 1, 0.1});
  render::FigureRenderer renderer(s.fig);
  renderer.render();
  for (auto _ : state) {
    hg::camorbit(s.ax, 1, 0, "data", "z");
    benchmark::DoNotOptimize(renderer.render());
  }
}
BENCHMARK(BM_CameraFrame)
    ->ArgNames({"style", "ratio"})
    ->Args({3, 2})
    ->Args({5, 2})
    ->Args({6, 2})
    ->Args({3, 4})
    ->Args({5, 4})
    ->Args({6, 4})
    ->Unit(benchmark::kMillisecond);

void BM_KrigingGrid(benchmark::State& state) {
  terrain::MdtInputs in = survey(2000, 2000, 1000);
  in.method = 2;
  in.detail = 80;
  in.variogram = {60.0, 300.0, 4, 0, "monom   ", 0.0, 0.0};
  for (auto _ : state) benchmark::DoNotOptimize(terrain::mdtGrid(in));
}
BENCHMARK(BM_KrigingGrid)->Unit(benchmark::kMillisecond)->Iterations(2);

// Style 1 at detail 80 with 20 levels: the bands alone, and bands plus lines as objects.
void BM_StyleOne(benchmark::State& state) {
  terrain::MdtInputs in = survey(100000, 2000, 1000);
  in.method = 3;
  in.detail = 80;
  const plots::GridData d = gridData(terrain::mdtGrid(in));
  const std::vector<double> levels = plots::autoLevels(d.z, 20);
  if (state.range(0) == 0) {
    for (auto _ : state) benchmark::DoNotOptimize(num::contourBands(d.x, d.y, d.z, levels));
  } else {
    for (auto _ : state) {
      Scene s;
      drawStyle(s.ax, 1, d);
    }
  }
}
BENCHMARK(BM_StyleOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
