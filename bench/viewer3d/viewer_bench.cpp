// The camera tools of the 3-D view over a lit 250 x 250 terrain in a 1280 x 800 window: drag
// events through the model's entry points, each followed by a render of the window, and the
// steps of a continued orbit as the timer runs them, each followed by a render. Set beside the
// bare camera operation with a render (calvian_camera_bench), the difference is what the
// controller adds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/graphics/camera.h"
#include "platform/graphics/events.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/scripted_user.h"
#include "platform/render/figure_renderer.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "state/program_state.h"
#include "state/viewer_state.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/mymenubar.h"
#include "viewer3d/viewer_functions.h"

namespace {

using namespace calvian;
using val::Value;

constexpr int kNodes = 250;

// Survey coordinates, hills from a seed, blank outside a tilted outline.
void drawTerrain(hg::Handle ax) {
  const double x0 = 352417.3, y0 = 6213880.6, side = 2500.0;
  std::vector<double> x, y, z(static_cast<std::size_t>(kNodes) * kNodes);
  for (int i = 0; i < kNodes; ++i) x.push_back(x0 + side * i / (kNodes - 1));
  for (int i = 0; i < kNodes; ++i) y.push_back(y0 + side * i / (kNodes - 1));
  std::mt19937 rng(20261212u);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::array<double, 4>> hills;
  for (int k = 0; k < 40; ++k)
    hills.push_back({side * u(rng), side * u(rng), 80 + 500 * u(rng), -60 + 180 * u(rng)});
  for (int c = 0; c < kNodes; ++c)
    for (int r = 0; r < kNodes; ++r) {
      const double px = x[c] - x0, py = y[r] - y0;
      const double ax1 = (px - side / 2) * 0.94 + (py - side / 2) * 0.34;
      const double ay1 = -(px - side / 2) * 0.34 + (py - side / 2) * 0.94;
      double h = NAN;
      if (std::hypot(ax1 / 1.1, ay1 / 0.8) < side * 0.5) {
        h = 412.0 + 0.01 * px - 0.004 * py;
        for (const auto& k : hills)
          h += k[3] *
               std::exp(-((px - k[0]) * (px - k[0]) + (py - k[1]) * (py - k[1])) / (k[2] * k[2]));
      }
      z[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * kNodes] = h;
    }
  const Value zv = Value::matrix(kNodes, kNodes, z);
  hg::create(hg::Type::Surface, ax,
             {{"XData", Value::row(x)},
              {"YData", Value::row(y)},
              {"ZData", zv},
              {"CData", zv},
              {"FaceColor", "interp"},
              {"EdgeColor", "none"},
              {"FaceLighting", "gouraud"}});
}

// The viewer as the program makes it, shown at 1280 x 800 with the terrain and the scene light
// on, in orbit mode.
struct Viewer {
  hg::ScriptedUser user;
  Viewer() {
    viewerState() = ViewerState{};
    viewerState().mycameratoolbarInfoDialogShown = 1;
    programState().TEXTOS = *val::findVariable(val::loadMat(val::shareDir() / "EN.mat"), "TEXTOS");
    viewer3d::registerViewerFunctions();
    viewer3d::mymenubar("start");
    hg::set(fig(), {{"Units", "pixels"}, {"Position", Value::row({0, 0, 1280, 800})}});
    hg::set(ax(), {{"XLimMode", "auto"},
                   {"YLimMode", "auto"},
                   {"ZLimMode", "auto"},
                   {"Units", "normalized"},
                   {"Position", Value::row({0.05, 0.05, 0.9, 0.9})}});
    drawTerrain(ax());
    hg::view(ax(), 3);
    viewer3d::mycameratoolbar("togglescenelight");
    hg::set(fig(), "Visible", "on");
  }
  ~Viewer() {
    viewer3d::mycameratoolbar("close");
    hg::deleteObject(fig());
    viewerState() = ViewerState{};
  }
  static hg::Handle fig() { return viewerState().DEMfig; }
  static hg::Handle ax() { return viewerState().DEMax; }
};

void BM_OrbitDragEvents(benchmark::State& state) {
  Viewer v;
  render::FigureRenderer renderer(v.fig());
  renderer.render();
  double x = 300, y = 400;
  hg::mousePress(v.fig(), x, y);
  for (auto _ : state) {
    x += 3;
    y += (static_cast<int>(x) % 7) - 3;
    hg::mouseMotion(v.fig(), x, y);
    benchmark::DoNotOptimize(renderer.render());
  }
  hg::mouseRelease(v.fig(), x, y);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrbitDragEvents)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContinuedOrbitSteps(benchmark::State& state) {
  Viewer v;
  render::FigureRenderer renderer(v.fig());
  renderer.render();
  // A quick release: 20 pixels an event, 40 from the press.
  hg::mousePress(v.fig(), 400, 400);
  hg::mouseMotion(v.fig(), 420, 400);
  hg::mouseMotion(v.fig(), 440, 400);
  hg::mouseRelease(v.fig(), 440, 400);
  for (auto _ : state) {
    v.user.tick();
    benchmark::DoNotOptimize(renderer.render());
  }
  if (!viewer3d::getUdata() || !viewer3d::getUdata()->moving) state.SkipWithError("not moving");
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContinuedOrbitSteps)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
