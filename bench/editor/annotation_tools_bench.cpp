// Timings of the annotation and measuring tools on generated data (fixed seeds): the hatch of a
// detailed outline pressed through the hatch mode, the area of a large polygon, and the commit of
// a hand-drawn contour (100 samples) clipped to a detailed data border with 50 holes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "editor/annotation_tools.h"
#include "editor/editor_modes.h"
#include "editor/polyarea_morvela.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "state/editor_state.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Centre of the drawing: the rings, the holes, the picks and the axes limits are all placed around
// this point.
constexpr double E0 = 512000, N0 = 4678000;

// A closed star-shaped ring of n vertices about (cx, cy).
std::pair<std::vector<double>, std::vector<double>> starRing(std::size_t n, double cx, double cy,
                                                             double r0, double r1, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> radius(r0, r1);
  std::vector<double> x, y;
  for (std::size_t i = 0; i < n; ++i) {
    // The angles rise in equal steps and only the radius is random, so the outline turns once
    // around the centre and does not cross itself while r0 is positive and n is at least 3.
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    const double r = radius(rng);
    x.push_back(cx + r * std::cos(t));
    y.push_back(cy + r * std::sin(t));
  }
  // Repeats the first vertex to close the ring, so n = 10000 returns 10001 coordinates.
  x.push_back(x.front());
  y.push_back(y.front());
  return {x, y};
}

// A drawing window with the editor's modes, in a fresh world.
class Drawing {
 public:
  // Program and editor state are both replaced before anything is created, since they are global
  // and would otherwise carry handles over from the previous case.
  Drawing() {
    programState() = ProgramState{};
    editorState() = EditorState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    Value prefs = Value::structure();
    prefs.setField("LineColor", Value::row({0, 0, 0}));
    prefs.setField("layer", Value(1.0));
    prefs.setField("tol", Value(0.5));
    s.valoresPorDefecto = prefs;
    s.fig = hg::create(
        hg::Type::Figure, hg::kRoot,
        {{"Visible", "off"}, {"Units", "pixels"}, {"Position", Value::row({0, 0, 1920, 1080})}});
    // The view reaches 200 to each side and 150 up and down, so a ring of outer radius 140 fits
    // inside it whole.
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"Units", "normalized"},
                       {"Position", Value::row({0, 0, 1, 1})},
                       {"XLim", Value::row({E0 - 200, E0 + 200})},
                       {"YLim", Value::row({N0 - 150, N0 + 150})},
                       {"NextPlot", "add"}});
    // The second name, Curvas, is also the text offered by the layer control in the hand-drawn
    // contour case.
    hg::setappdata(s.fig, "layers", Value::cellRow({Value("Capa 1"), Value("Curvas")}));
    // Modes are registered globally: clearing first keeps those of an earlier Drawing from
    // remaining beside the new ones.
    editor::clearModes();
    editor::registerAnnotationTools();
  }
  // Sends one press to a registered mode. The position is given as two points that differ only in
  // the third coordinate, 1 and 0. The result of findMode is used unchecked, so the name must
  // belong to a mode registered by the constructor.
  void press(const char* mode, const char* kind, hg::Handle object, double x, double y) {
    editor::findMode(mode)->press({kind, object, {{x, y, 1}, {x, y, 0}}});
  }

 private:
  hg::ScopedWorld world_;
};

void BM_HatchOfAnOutline(benchmark::State& state) {
  Drawing d;
  const auto [x, y] = starRing(static_cast<std::size_t>(state.range(0)), E0, N0, 60, 140, 7);
  hg::create(hg::Type::Line, programState().ax,
             {{"XData", Value::row(x)}, {"YData", Value::row(y)}});
  // Taken after the outline is drawn, so that the clean-up below can tell the hatch from what was
  // there before.
  const hg::Handles before = hg::allChildren(programState().ax);
  for (auto _ : state) {
    // The press falls about 4 from the centre, well within the smallest radius of 60, so it is
    // inside the outline whatever radii were drawn.
    d.press("rellenar", "normal", programState().ax, E0 + 3.7, N0 - 2.1);
    state.PauseTiming();
    // Deletes whatever the press added, untimed; otherwise the next press would meet the previous
    // hatch as well as the outline.
    for (hg::Handle h : hg::allChildren(programState().ax))
      if (std::find(before.begin(), before.end(), h) == before.end()) hg::deleteObject(h);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HatchOfAnOutline)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AreaOfAPolygon(benchmark::State& state) {
  const auto [x, y] = starRing(static_cast<std::size_t>(state.range(0)), E0, N0, 60, 140, 9);
  // One row per vertex, closing one included: 100001 rows for the argument 100000. No drawing
  // window is needed, as the area is worked out from the coordinates alone.
  Eigen::MatrixXd crds(static_cast<Eigen::Index>(x.size()), 2);
  for (std::size_t i = 0; i < x.size(); ++i) crds.row(static_cast<Eigen::Index>(i)) << x[i], y[i];
  for (auto _ : state) benchmark::DoNotOptimize(editor::polyareaMorvela(crds).area);
}
BENCHMARK(BM_AreaOfAPolygon)->Arg(100000)->Unit(benchmark::kMillisecond);

// Three picks across the model; the right press commits the contour of level 105.
void BM_HandDrawnContourCommit(benchmark::State& state) {
  Drawing d;
  ProgramState& s = programState();
  // The data border: its radii start at 110, so it encloses the three picks, which lie at most
  // about 89 from the centre.
  const auto [bx, by] = starRing(10000, E0, N0, 110, 140, 11);
  s.PoligonalPuntosDatoMDT =
      hg::create(hg::Type::Line, s.ax,
                 {{"XData", Value::row(bx)}, {"YData", Value::row(by)}, {"Visible", "off"}});
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> ux(-90, 90), uy(-60, 60);
  for (unsigned k = 0; k < 50; ++k) {
    // dy takes the first draw and dx the second; swapping them would move every hole for the same
    // seed.
    const double dy = uy(rng), dx = ux(rng);
    // Twelve vertices at 2 to 5 from the hole's centre, with a seed of its own so that the holes
    // differ in shape.
    const auto [hx, hy] = starRing(12, E0 + dx, N0 + dy, 2, 5, 100 + k);
    s.Agujeros.push_back(hg::create(hg::Type::Patch, s.ax,
                                    {{"XData", Value::column(hx)}, {"YData", Value::column(hy)}}));
  }
  const double px[] = {E0 - 80, E0 + 3, E0 + 85}, py[] = {N0 - 30, N0 + 55, N0 - 25};
  for (int i = 0; i < 3; ++i)
    hg::create(hg::Type::Line, s.ax, {{"XData", Value(px[i])}, {"YData", Value(py[i])}});
  const hg::Handle window = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  Value handles = Value::structure();
  // The value 2 counts from one and picks the second entry of cnivelTIN below, the level 105.
  handles.setField("popupmenu6", Value(hg::create(hg::Type::Uicontrol, window,
                                                  {{"Style", "popupmenu"}, {"Value", 2.0}})));
  handles.setField(
      "radiobutton1",
      Value(hg::create(hg::Type::Uicontrol, window,
                       {{"Style", "popupmenu"}, {"String", Value::cellOfTexts({"Curvas"})}})));
  hg::guidata(window, handles);
  s.cniv_fig = window;
  s.cnivelTIN = {100, 105, 110};
  // Armed once, after the border, holes and level window are in place; the loop then only repeats
  // the presses.
  editor::armHandDrawnContour();
  std::size_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The first two picks are setup and stay out of the timing; the right press that follows is
    // the one measured, as it builds and clips the contour.
    d.press("dibujarSpline", "normal", s.ax, px[0], py[0]);
    d.press("dibujarSpline", "normal", s.ax, px[1], py[1]);
    state.ResumeTiming();
    d.press("dibujarSpline", "alt", s.ax, px[2], py[2]);
    state.PauseTiming();
    pieces = s.H_TINspline.numel();
    // The pieces are deleted and both results emptied, so that the next commit starts without the
    // contour of this one.
    for (double h : s.H_TINspline.toVector()) hg::deleteObject(h);
    s.H_TINspline = Value();
    s.CS_TINspline = Value();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_HandDrawnContourCommit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
