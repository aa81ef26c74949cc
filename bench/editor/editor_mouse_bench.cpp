// Model time of the drawing editor's mouse handling on a large plan (fixed seed): 5 000 polylines
// of 10 vertices, 50 000 points drawn as one-vertex lines with markers and 2 000 texts at survey
// coordinates, in a 1920 x 1080 view. Each motion is delivered through the graphics model's event
// entry point, as the window system does; painting is not part of these figures. The per-motion
// cases report the median and the 95th percentile in milliseconds; the line-editing presses run
// on long lines placed beside the plan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string_view>
#include <vector>

#include "../plan_window.h"
#include "app/view_actions.h"
#include "editor/editor_handlers.h"
#include "editor/editor_idioms.h"
#include "editor/editor_modes.h"
#include "editor/k72motion.h"
#include "editor/k72up.h"
#include "editor/mode_picks.h"
#include "editor/move_record.h"
#include "editor/snapping.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/world.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"
#include "state/program_state.h"
#include "state/shell_state.h"

namespace calvian {
namespace {

using val::Value;

constexpr double E0 = 500000, N0 = 4600000, W = 4000, H = 2250;

// The plan, built once per benchmark in a fresh world.
class Plan {
 public:
  Plan() {
    Value prefs = Value::structure();
    prefs.setField("colorRealzado", Value::row({1, 0, 0}));
    prefs.setField("LineColor", Value::row({0, 0, 0}));
    prefs.setField("layer", Value(1.0));
    prefs.setField("FontSize", Value(7.0));
    prefs.setField("pointer", Value("arrow"));
    prefs.setField("tol", Value(0.5));
    ProgramState& s = bench::openPlanWindow(std::move(prefs), E0, N0, W, H);
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> ux(E0, E0 + W), uy(N0, N0 + H);
    std::normal_distribution<double> step(0, 12);
    for (int i = 0; i < 5000; ++i) {
      std::vector<double> x{ux(rng)}, y{uy(rng)}, z{100};
      for (int k = 1; k < 10; ++k) {
        x.push_back(x.back() + step(rng));
        y.push_back(y.back() + step(rng));
        z.push_back(z.back() + step(rng) / 10);
      }
      polylines.push_back(hg::create(
          hg::Type::Line, s.ax,
          {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"ZData", Value::row(z)}}));
    }
    for (int i = 0; i < 50000; ++i)
      hg::create(hg::Type::Line, s.ax,
                 {{"XData", Value(ux(rng))},
                  {"YData", Value(uy(rng))},
                  {"ZData", Value(100.0)},
                  {"Marker", "+"},
                  {"LineStyle", "none"}});
    for (int i = 0; i < 2000; ++i)
      hg::create(hg::Type::Text, s.ax,
                 {{"Position", Value::row({ux(rng), uy(rng), 0})},
                  {"String", Value("P" + std::to_string(i))},
                  {"Tag", "7"}});
    editor::clearModes();
    editor::registerEditorHandlers();
    registerViewActions();
    // As in the program: the drawing's changes mark the job, here a job just saved, so that
    // every notice of a motion is looked at. CALVIAN_BENCH_JOB_WATCH=0 times the plan without
    // the watch, beside it.
    const char* watch = std::getenv("CALVIAN_BENCH_JOB_WATCH");
    if (!watch || std::string_view(watch) != "0") watchJobChanges();
    jobUnchanged();
  }
  ~Plan() {
    programState() = ProgramState{};
    editorState() = EditorState{};
  }

  std::array<double, 2> pixel(double x, double y) const {
    return hg::AxesView(mainWindowState().ax).toPixelXY(x, y);
  }
  // A new line over the plan (drawn over everything else); returns a point on it.
  std::array<double, 2> pickableLine() {
    if (!pickable_)
      pickable_ = hg::create(hg::Type::Line, mainWindowState().ax,
                             {{"XData", Value::row({E0 + 1234.5, E0 + 1274.5})},
                              {"YData", Value::row({N0 + 777.7, N0 + 802.7})},
                              {"ZData", Value::row({101, 103})}});
    return {E0 + 1254.5, N0 + 790.2};
  }
  void press(double x, double y) const {
    const auto p = pixel(x, y);
    hg::mousePress(mainWindowState().fig, p[0], p[1]);
    hg::mouseRelease(mainWindowState().fig, p[0], p[1]);
  }
  void motion(double x, double y) const {
    const auto p = pixel(x, y);
    hg::mouseMotion(mainWindowState().fig, p[0], p[1]);
  }

  hg::Handles polylines;

 private:
  hg::Handle pickable_ = 0;
  hg::ScopedWorld world_;
};

double millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Runs `count` motions across the view and reports the median and 95th percentile.
void timeMotions(benchmark::State& state, const Plan& plan, int count) {
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / count;
      const auto start = std::chrono::steady_clock::now();
      plan.motion(E0 + 50 + t * (W - 100), N0 + 40 + t * (H - 80) * (i % 2 ? 0.9 : 1));
      ms.push_back(millis(std::chrono::steady_clock::now() - start));
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

void armWithAnchor(const char* mode) {
  shellState().OpEnDibujo = mode;
  editorState().origenSegmento = {{E0 + 20, N0 + 20, 0}, {E0 + 20, N0 + 20, 1}};
}

// The idle motion: only the coordinate read-out, the baseline of every case.
void BM_IdleMotion(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo.clear();
  timeMotions(state, plan, 300);
}

void BM_SegmentRubberLine(benchmark::State& state) {
  Plan plan;
  armWithAnchor("dibujarSegmento");
  timeMotions(state, plan, 300);
}

void BM_PolygonRubberEdge(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "dibujarPoligonoAbierto";
  editorState().ultimoPunto = {{E0 + 20, N0 + 20, 0}};
  timeMotions(state, plan, 300);
}

void BM_SplinePreviewWithSnapping(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "dibujarSpline";
  auto& picks = editor::modeState<editor::SplinePicks>();
  picks = {};
  for (int k = 0; k < 3; ++k) {
    const hg::Handle l = plan.polylines[static_cast<std::size_t>(k)];
    picks.xx.push_back(hg::xdataOf(l)[0]);
    picks.yy.push_back(hg::ydataOf(l)[0]);
    picks.zz.push_back(hg::zdataOf(l)[0]);
    picks.s.push_back(k == 0 ? 0
                             : picks.s.back() + std::hypot(picks.xx[k] - picks.xx[k - 1],
                                                           picks.yy[k] - picks.yy[k - 1]));
    picks.handles.push_back(l);
  }
  timeMotions(state, plan, 100);
}

void BM_ZoomFrame(benchmark::State& state) {
  Plan plan;
  armWithAnchor("zoomon");
  timeMotions(state, plan, 300);
}

void BM_MoveOf1000Polylines(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "moverSeleccion";
  const hg::Handles moved(plan.polylines.begin(), plan.polylines.begin() + 1000);
  editorState().objetos = editor::makeMoveRecord(moved, {}, {}, moved[0], {E0, N0});
  timeMotions(state, plan, 100);
}

void BM_PuntoMasCercanoAlone(benchmark::State& state) {
  Plan plan;
  const PointRows pick{{E0 + 1234.5, N0 + 777.25, 0}, {E0 + 1234.5, N0 + 777.25, 1}};
  for (auto _ : state) benchmark::DoNotOptimize(editor::puntoMasCercano(pick, {}));
}

// One press of each view action, from the same view each time.
void BM_ZoomPressWithTextRescale(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "zoomplus";
  for (auto _ : state) {
    state.PauseTiming();
    hg::set(mainWindowState().ax,
            {{"XLim", Value::row({E0, E0 + W})}, {"YLim", Value::row({N0, N0 + H})}});
    const auto p = plan.pixel(E0 + 1000, N0 + 700);
    state.ResumeTiming();
    hg::mousePress(mainWindowState().fig, p[0], p[1]);
  }
}

void BM_ZoomExtent(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) zoomextent();
}

void BM_PanRelease(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "panning";
  for (auto _ : state) {
    state.PauseTiming();
    editorState().ptdown = {{E0 + 100, N0 + 100, 0}, {E0 + 100, N0 + 100, 1}};
    const auto p = plan.pixel(E0 + 90, N0 + 95);
    state.ResumeTiming();
    hg::mouseRelease(mainWindowState().fig, p[0], p[1]);
  }
}

// A press at data coordinates, timed from the press to the return of the handlers.
double timedPress(const Plan& plan, double x, double y) {
  const auto p = plan.pixel(x, y);
  const auto start = std::chrono::steady_clock::now();
  hg::mousePress(mainWindowState().fig, p[0], p[1]);
  hg::mouseRelease(mainWindowState().fig, p[0], p[1]);
  return millis(std::chrono::steady_clock::now() - start);
}

// Segments: the first press (hit test, start snapped over every vertex) and the second press
// (snapping over every vertex, creation, undo push), with a rubber line drawn in between.
void BM_SegmentPresses(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "dibujarSegmento";
  std::vector<double> first, second;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      const double x = E0 + 100 + i * 171.3, y = N0 + 80 + i * 97.1;
      first.push_back(timedPress(plan, x, y));
      plan.motion(x + 55.5, y + 31.25);
      second.push_back(timedPress(plan, x + 55.5, y + 31.25));
    }
  }
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  state.counters["first_median_ms"] = first[first.size() / 2];
  state.counters["second_median_ms"] = second[second.size() / 2];
}

// A closed polygon of 1 000 vertices placed press by press (each with a motion of the rubber
// edge), then closed: the first and the last press beside the median.
void BM_ClosedPolygonPresses(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "dibujarPoligonoCerrado";
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const double a = i * 6.283185307179586 / 1000;
      const double x = E0 + 2000 + 900 * std::cos(a) + 0.37 * (i % 7);
      const double y = N0 + 1125 + 700 * std::sin(a) + 0.29 * (i % 5);
      plan.motion(x, y);
      ms.push_back(timedPress(plan, x, y));
    }
  }
  state.counters["first_ms"] = ms.front();
  state.counters["last_ms"] = ms.back();
  state.counters["last100_mean_ms"] = std::accumulate(ms.end() - 100, ms.end(), 0.0) / 100;
  state.counters["first100_mean_ms"] = std::accumulate(ms.begin(), ms.begin() + 100, 0.0) / 100;
}

// The editing previews. The parallel copy held while picking: a press on a polyline makes the
// pending copy, and the copy then follows the pointer.
void BM_ParallelCopyPreview(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "dibujarParalelas";
  plan.press(plan.pickableLine()[0], plan.pickableLine()[1]);
  if (shellState().OpEnDibujo != "pedirDistanciaEntreParalelas")
    state.SkipWithError("the line was not picked");
  shellState().OpEnDibujo = "dibujarParalelas";
  timeMotions(state, plan, 300);
}

void BM_RadialPreview(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "dibujarRadiales";
  plan.press(E0 + 1733.3, N0 + 911.7);
  timeMotions(state, plan, 300);
}

void BM_DamSidePreview(benchmark::State& state) {
  Plan plan;
  armWithAnchor("dibujarRepresaPaso2");
  const hg::Handle ax = mainWindowState().ax;
  editorState().objPersistente = {hg::create(hg::Type::Line, ax,
                                             {{"XData", Value::row({E0 + 1000, E0 + 2900})},
                                              {"YData", Value::row({N0 + 300, N0 + 1900})}})};
  for (const char* tag : {"Lizq", "Lder"})
    hg::create(hg::Type::Patch, ax,
               {{"XData", Value::row({E0 + 900, E0 + 1500, E0 + 1100})},
                {"YData", Value::row({N0 + 200, N0 + 700, N0 + 1300})},
                {"Visible", "off"},
                {"Tag", tag}});
  timeMotions(state, plan, 300);
}

// The segment at a typed angle and azimuth, after the pick and the typed values.
void BM_AzimuthSegmentPreview(benchmark::State& state) {
  Plan plan;
  shellState().OpEnDibujo = "segmentoAPartirDeFormandoAnguloAzimuth";
  plan.press(plan.pickableLine()[0], plan.pickableLine()[1]);
  for (const auto& [tag, text] :
       {std::pair{"especificarDistancia", "25"}, std::pair{"especificarAngulo", "30"},
        std::pair{"especificarAzimuth", "5"}})
    for (hg::Handle h : hg::findobj(mainWindowState().fig, hg::Query().tag(tag)))
      hg::set(h, "String", Value(text));
  plan.press(E0 + 3950, N0 + 2200);
  timeMotions(state, plan, 300);
}

// Two lines of `n` vertices placed beside the plan, the view moved onto them.
std::pair<hg::Handle, hg::Handle> linesBesideThePlan(const std::vector<double>& ax_,
                                                     const std::vector<double>& ay,
                                                     const std::vector<double>& bx,
                                                     const std::vector<double>& by) {
  const hg::Handle ax = mainWindowState().ax;
  const auto line = [&](const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<double> z(x.size());
    for (std::size_t k = 0; k < z.size(); ++k) z[k] = 300 + 0.001 * static_cast<double>(k);
    return hg::create(hg::Type::Line, ax,
                      {{"XData", Value::row(x)},
                       {"YData", Value::row(y)},
                       {"ZData", Value::row(z)},
                       {"UserData", Value(1.0)}});
  };
  return {line(ax_, ay), line(bx, by)};
}

// Intersecting two lines of 5 000 vertices that cross `state.range(0)` times, from the press on
// the second line to the return of the handlers (the flashes' pauses take no time here).
void BM_IntersectPressToDone(benchmark::State& state) {
  Plan plan;
  const double crossings = static_cast<double>(state.range(0));
  const double x0 = E0 + W + 1000, y0 = N0 + 1000;
  std::vector<double> ax_, ay, bx, by;
  for (int k = 0; k < 5000; ++k) {
    const double t = k / 4999.0;
    ax_.push_back(x0 + 4000 * t + 0.05 * std::sin(2.3 * k));
    ay.push_back(y0 + 0.4 * std::sin(0.37 * k));
    bx.push_back(x0 + 0.3 + 4000 * t + 0.04 * std::cos(1.7 * k));
    by.push_back(y0 + 6 * std::sin(3.141592653589793 * crossings * t));
  }
  ax_[0] -= 60;
  bx[0] -= 30;
  by[0] += 30;
  hg::set(mainWindowState().ax, {{"XLim", Value::row({x0 - 100, x0 + 4100})},
                                 {"YLim", Value::row({y0 - 1200, y0 + 1200})}});
  std::vector<double> ms;
  std::size_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    hg::Handles before = hg::allChildren(mainWindowState().ax);
    std::sort(before.begin(), before.end());
    linesBesideThePlan(ax_, ay, bx, by);
    shellState().OpEnDibujo = "intersectarLineas";
    plan.press(ax_[0], ay[0]);
    state.ResumeTiming();
    ms.push_back(timedPress(plan, bx[0], by[0]));
    state.PauseTiming();
    pieces = 0;
    for (hg::Handle h : hg::allChildren(mainWindowState().ax))
      if (!std::binary_search(before.begin(), before.end(), h)) {
        ++pieces;
        hg::deleteObject(h);
      }
    state.ResumeTiming();
  }
  state.counters["press_ms"] = ms[ms.size() / 2];
  state.counters["lines"] = static_cast<double>(pieces);
}

// Joining two lines of 50 000 vertices, from the press on the second line to the return.
void BM_JoinPressToDone(benchmark::State& state) {
  Plan plan;
  const double x0 = E0 + W + 1000, y0 = N0 + 1000;
  std::vector<double> ax_, ay, bx, by;
  std::mt19937 rng(12);
  std::normal_distribution<double> step(0, 0.05);
  for (int k = 0; k < 50000; ++k) {
    ax_.push_back(x0 + 0.04 * k + step(rng));
    ay.push_back(y0 + 20 * std::sin(0.001 * k) + step(rng));
  }
  for (int k = 0; k < 50000; ++k) {
    bx.push_back(ax_.back() + 0.1 + 0.04 * k + step(rng));
    by.push_back(ay.back() - 0.15 - 20 * std::sin(0.001 * k) + step(rng));
  }
  hg::set(mainWindowState().ax, {{"XLim", Value::row({x0 - 100, x0 + 4100})},
                                 {"YLim", Value::row({y0 - 1200, y0 + 1200})}});
  std::vector<double> ms;
  bool joined = false;
  for (auto _ : state) {
    state.PauseTiming();
    const auto [a, b] = linesBesideThePlan(ax_, ay, bx, by);
    shellState().OpEnDibujo = "unirPoligonales";
    plan.press(ax_[25000], ay[25000]);
    state.ResumeTiming();
    ms.push_back(timedPress(plan, bx[25000], by[25000]));
    state.PauseTiming();
    joined = hg::xdataOf(a).size() == 100000;
    hg::deleteObject(a);
    hg::deleteObject(b);
    state.ResumeTiming();
  }
  if (!joined) state.SkipWithError("the lines were not joined");
  state.counters["press_ms"] = ms[ms.size() / 2];
}

BENCHMARK(BM_IdleMotion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentRubberLine)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolygonRubberEdge)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplinePreviewWithSnapping)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveOf1000Polylines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PuntoMasCercanoAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomPressWithTextRescale)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ZoomExtent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PanRelease)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SegmentPresses)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosedPolygonPresses)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParallelCopyPreview)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadialPreview)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DamSidePreview)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AzimuthSegmentPreview)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectPressToDone)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinPressToDone)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
