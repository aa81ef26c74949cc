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
#include "platform/render/figure_renderer.h"
#include "platform/value/mat_file.h"
#include "platform/value/paths.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/program_state.h"
#include "state/viewer_state.h"
#include "terrain_grid.h"
#include "viewer3d/mycameratoolbar.h"
#include "viewer3d/mymenubar.h"
#include "viewer3d/viewer_functions.h"

namespace {

using namespace calvian;
using val::Value;

constexpr int kNodes = 250;

// The survey terrain of the document benchmark, lit.
void drawTerrain(hg::Handle ax) {
  std::vector<double> x, y;
  const Value zv = bench::terrainGrid(kNodes, x, y);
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
