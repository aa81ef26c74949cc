// Timings of the contour lines over 100 000 survey points at UTM coordinates (fixed seed): the
// helper's answer (request, helper and decoding), drawing that answer, the data refresh of the
// window's launcher and the close button's visibility pass; the plan with those contours and the
// points painted at 1920 x 1080: the first redraw, a pan frame and a zoom frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "contours/contour_requests.h"
#include "contours/draw_contour.h"
#include "contours/launchers.h"
#include "contours/menucnivel_export.h"
#include "dialogs/gui_handles.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_renderer.h"
#include "remote/exchange_folders.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// South-west corner of the survey: the points spread 3000 east and 2000 north of it, and the axes
// limits in Drawing repeat those spans, so they have to change together.
constexpr double E0 = 512000, N0 = 4678000;

// Over the survey the slope adds 0 to 60 and the two waves at most 35 and 20 either way, so
// heights stay between 585 and 755.
double terrain(double x, double y) {
  return 640 + 0.02 * (x - E0) + 35 * std::sin((y - N0) / 300) + 20 * std::cos((x - E0) / 170);
}

// The survey's points, made once and kept: the request reads them where they are.
const contours::ContourData& survey() {
  // Built by the first call and kept for the whole run, so no case pays for it inside its timed
  // loop.
  static const std::array<std::vector<double>, 3> points = [] {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    std::array<std::vector<double>, 3> p;
    for (std::size_t i = 0; i < 100000; ++i) {
      // Two declarators run in order, so x takes the first draw and y the second. Drawing both as
      // arguments of one call would leave the order to the compiler and could change the survey
      // for the same seed.
      const double x = E0 + 3000 * u(rng), y = N0 + 2000 * u(rng);
      p[0].push_back(x);
      p[1].push_back(y);
      p[2].push_back(terrain(x, y));
    }
    return p;
  }();
  // Initialised after points, which it reads. Both are static, so the coordinates last as long as
  // the data that refers to them.
  static const contours::ContourData d = [] {
    contours::ContourData d;
    d.X = points[0], d.Y = points[1], d.Z = points[2];
    // The list opens with a placeholder 0 and the real levels follow it, 51 entries in all.
    d.levels = {0};
    // The levels run from 560 to 560 + 3.5 * 49 = 731.5. The first eight, up to 584.5, lie under
    // the lowest height terrain can give.
    for (int k = 0; k < 50; ++k) d.levels.push_back(560 + 3.5 * k);
    d.detail = 80;
    d.dentro = {{0.0}, {0.0}};
    d.fuera = {{0.0}, {0.0}};
    return d;
  }();
  return d;
}

// A drawing window in a fresh world, the exchange in a folder of its own.
class Drawing {
 public:
  // world_ is already built when this body runs, so the figure and axes are created in the fresh
  // world. The program state is replaced first, which drops handles left by an earlier case.
  Drawing() {
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    s.valoresPorDefecto = Value::structure();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"XLim", Value::row({E0, E0 + 3000})},
                       {"YLim", Value::row({N0, N0 + 2000})},
                       {"NextPlot", "add"}});
    // The folder name is fixed: the cases use it one after another, and each destructor removes it
    // with its contents.
    exchange_ = std::filesystem::temp_directory_path() / "calvian-contour-bench";
    std::filesystem::create_directories(exchange_);
    remote::setHelperDir(CALVIAN_BIN);
    remote::setExchangeDir(exchange_);
  }
  // The global folders are reset before the exchange folder is deleted, so that no setting is left
  // naming a folder that is gone. The program state stays as it is until the next Drawing replaces
  // it.
  ~Drawing() {
    remote::setHelperDir({});
    remote::setExchangeDir({});
    std::filesystem::remove_all(exchange_);
  }
  // Creates one Line object per point, 100 000 for the survey, and returns rows pairing the
  // coordinates with the handle. Some callers drop the rows and want just the objects in the axes.
  DataRows points(const contours::ContourData& d) {
    std::vector<DataRow> rows;
    for (std::size_t i = 0; i < d.X.size(); ++i)
      rows.push_back({d.X[i], d.Y[i], d.Z[i],
                      hg::create(hg::Type::Line, programState().ax,
                                 {{"XData", Value(d.X[i])},
                                  {"YData", Value(d.Y[i])},
                                  {"ZData", Value(d.Z[i])},
                                  {"Marker", "+"},
                                  {"UserData", Value(1.0)}})});
    return DataRows(std::move(rows));
  }

 private:
  hg::ScopedWorld world_;
  std::filesystem::path exchange_;
};

void BM_HelperAnswer(benchmark::State& state) {
  // Not used by name below, but its constructor sets the helper and exchange folders that the
  // requests depend on.
  Drawing d;
  const contours::ContourData& data = survey();
  for (auto _ : state) {
    // Argument 0 asks for the linear TIN contours, 1 for the cubic ones.
    const remote::ContourAnswer a =
        state.range(0) == 0 ? contours::ISO_TINlineal(data) : contours::ISO_cubico(data);
    // For a failed answer the cs field carries the error text instead of a contour matrix.
    if (a.failed()) state.SkipWithError(a.cs.str().c_str());
    benchmark::DoNotOptimize(a.cs);
  }
}
BENCHMARK(BM_HelperAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawContourOfTheAnswer(benchmark::State& state) {
  Drawing d;
  const contours::ContourData& data = survey();
  // The helper runs once, before the loop, so that its time stays out of the drawing figure.
  const remote::ContourAnswer a = contours::ISO_TINlineal(data);
  if (a.failed()) return state.SkipWithError(a.cs.str().c_str());
  for (auto _ : state) {
    const hg::Handles h = contours::drawContour(programState().ax, a.cs, data.levels, {});
    // Without this deletion the lines of every iteration would pile up in the axes; it is paused
    // because it is not part of drawing.
    state.PauseTiming();
    hg::deleteObjects(h);
    state.ResumeTiming();
  }
  state.counters["columns"] = static_cast<double>(a.cs.cols());
}
BENCHMARK(BM_DrawContourOfTheAnswer)->Unit(benchmark::kMillisecond);

void BM_LauncherDataRefresh(benchmark::State& state) {
  Drawing d;
  const hg::Handle window = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  hg::create(hg::Type::Uicontrol, window, {{"Tag", "pushbutton10"}});
  hg::create(hg::Type::Uicontrol, window, {{"Tag", "togglebutton1"}, {"Style", "togglebutton"}});
  // Collected after both controls exist, so that the stored handles can include them.
  dialogs::GuiHandles::collect(window).store(window);
  programState().chooseData(d.points(survey()));
  for (auto _ : state) contours::refreshWindowData(window, "pushbutton10");
}
BENCHMARK(BM_LauncherDataRefresh)->Unit(benchmark::kMillisecond);

void BM_CloseVisibilityPass(benchmark::State& state) {
  Drawing d;
  const contours::ContourData& data = survey();
  d.points(data);
  const remote::ContourAnswer a = contours::ISO_TINlineal(data);
  if (!a.failed()) contours::drawContour(programState().ax, a.cs, data.levels, {});
  programState().layersVisibles = {1, 0};
  // Nothing is restored between iterations: from the second on, a pass meets the visibility that
  // the one before it left.
  for (auto _ : state) contours::applyLayerVisibility();
}
BENCHMARK(BM_CloseVisibilityPass)->Unit(benchmark::kMillisecond);

// The plan with the 100 000 points and their TIN contours (detail 80, 50 levels): 0 the first
// redraw by a renderer with no cache, 1 a pan frame (the view moved by a tenth), 2 a zoom frame
// (the view halved, then back).
void BM_PlanWithContours(benchmark::State& state) {
  Drawing d;
  const contours::ContourData& data = survey();
  d.points(data);
  const remote::ContourAnswer a = contours::ISO_TINlineal(data);
  if (a.failed()) return state.SkipWithError(a.cs.str().c_str());
  const hg::Handle ax = programState().ax;
  const hg::Handles lines = contours::drawContour(ax, a.cs, data.levels, {});
  hg::set(programState().fig, "Position", Value::row({0, 0, 1920, 1080}));
  hg::set(ax, "Position", Value::row({0, 0, 1, 1}));
  render::FigureRenderer renderer(programState().fig);
  // An untimed first render, so that the pan and zoom frames start from a renderer that has
  // already drawn the plan once.
  renderer.render();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    if (state.range(0) == 0) {
      renderer.invalidateAll();
    } else if (state.range(0) == 1) {
      // Odd frames move the limits by +300 and even ones back: 512000..515000 becomes
      // 512300..515300, then returns, so the view never drifts away from the data.
      const double dx = frame % 2 ? 300 : -300;
      const Value x = hg::get(ax, "XLim");
      hg::set(ax, "XLim", Value::row({x.number(0) + dx, x.number(1) + dx}));
    } else {
      // Half-widths about a fixed centre: with f = 0.5 the 3000 wide view gets w = 750 and shows
      // 512750..514250; the next frame, with f = 2, gets w = 1500 and restores 512000..515000.
      const double f = frame % 2 ? 0.5 : 2;
      const Value x = hg::get(ax, "XLim"), y = hg::get(ax, "YLim");
      const double cx = (x.number(0) + x.number(1)) / 2, cy = (y.number(0) + y.number(1)) / 2;
      const double w = (x.number(1) - x.number(0)) * f / 2, h = (y.number(1) - y.number(0)) * f / 2;
      hg::set(ax, {{"XLim", Value::row({cx - w, cx + w})}, {"YLim", Value::row({cy - h, cy + h})}});
    }
    benchmark::DoNotOptimize(renderer.render());
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_PlanWithContours)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian
