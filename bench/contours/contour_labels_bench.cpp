// Timings of the contour labels on the linear contours of 100 000 survey points at UTM
// coordinates (fixed seed, detail 80, 40 levels): automatic labels cut into every piece in the
// drawing axes (with their undo groups), one click of the manual placement, one Undo, the plan
// redraw with and without the labels, and automatic '+' labels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "contours/clabel_morvela.h"
#include "contours/contour_requests.h"
#include "contours/draw_contour.h"
#include "contours/label_random.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/current_objects.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_painter.h"
#include "remote/exchange_folders.h"
#include "scripted_user.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Corner of the surveyed rectangle, shared by the random points and by the axes limits in Plan.
constexpr double E0 = 512000, N0 = 4678000;

// The last term repeats about every 119 in x and 101 in y (2π times 19 and 16), far shorter than
// the broad waves. With it the heights stay between 576 and 764.
double terrain(double x, double y) {
  // Broad slopes with a field of small knolls and hollows, so the levels break into many pieces.
  return 640 + 0.02 * (x - E0) + 35 * std::sin((y - N0) / 300) + 20 * std::cos((x - E0) / 170) +
         9 * std::sin((x - E0) / 19) * std::cos((y - N0) / 16);
}

// The helper's answer, computed once for every case.
const remote::ContourAnswer& answer() {
  // The first call comes from Plan's constructor, when that plan's world is already open, so the
  // helper request works in a ScopedWorld of its own. Later calls return the stored answer without
  // running the helper.
  static const remote::ContourAnswer a = [] {
    hg::ScopedWorld world;
    hg::setConsoleSink([](std::string_view) {});
    const auto exchange = std::filesystem::temp_directory_path() / "calvian-label-bench";
    std::filesystem::create_directories(exchange);
    remote::setHelperDir(CALVIAN_BIN);
    remote::setExchangeDir(exchange);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<double> X, Y, Z;
    for (int i = 0; i < 100000; ++i) {
      const double x = E0 + 3000 * u(rng), y = N0 + 2000 * u(rng);
      X.push_back(x);
      Y.push_back(y);
      Z.push_back(terrain(x, y));
    }
    contours::ContourData d;
    d.X = X, d.Y = Y, d.Z = Z;
    d.levels = {0};
    // After the placeholder 0, the levels go from 580 to 580 + 4.5 * 39 = 755.5.
    for (int k = 0; k < 40; ++k) d.levels.push_back(580 + 4.5 * k);
    d.detail = 80;
    d.dentro = {{0.0}, {0.0}};
    d.fuera = {{0.0}, {0.0}};
    remote::ContourAnswer out = contours::ISO_TINlineal(d);
    // The folders are reset before the exchange folder is removed, and the answer is already held
    // in out by then.
    remote::setHelperDir({});
    remote::setExchangeDir({});
    std::filesystem::remove_all(exchange);
    return out;
  }();
  return a;
}

// The plan window in a fresh world with the contour lines drawn.
class Plan {
 public:
  // The world member is declared first and so exists before anything is created here. The state is
  // replaced next, so no handle from an earlier case survives in it.
  Plan() {
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    s.valoresPorDefecto = Value::structure();
    s.valoresPorDefecto.setField("layerCNivel", Value(2.0));
    s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                       {{"Visible", "off"}, {"Position", Value::row({0, 0, 1600, 1000})}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"XLim", Value::row({E0, E0 + 3000})},
                       {"YLim", Value::row({N0, N0 + 2000})},
                       {"Tag", "QUELVARAXES"},
                       {"NextPlot", "add"}});
    lines = contours::drawContour(s.ax, answer().cs, {0}, {});
    // The case of the '+' labels passes neither lines nor axes, so the plan's axes are made
    // current here.
    hg::makeCurrentAxes(s.ax);
    // A fixed seed, so that a repeated run starts the label choices from the same point.
    contours::seedLabelRandom(3);
  }
  // Brings the plan back to unlabelled lines: labelling cuts the pieces, so they are deleted and
  // drawn again, and the texts go too. It replaces the handles in lines, so callers must read that
  // member afresh afterwards. Each undo list restarts with a single empty entry.
  void redraw() {
    hg::deleteObjects(lines);
    for (hg::Handle t : hg::findobj(programState().ax, hg::Query().type(hg::Type::Text)))
      hg::deleteObject(t);
    lines = contours::drawContour(programState().ax, answer().cs, {0}, {});
    programState().undoList = {Value()};
    programState().redoList = {Value()};
  }
  hg::ScopedWorld world;
  hg::Handles lines;
};

void BM_AutomaticInlineLabels(benchmark::State& state) {
  Plan p;
  std::size_t labels = 0, entries = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.redraw();
    state.ResumeTiming();
    labels = contours::clabelMorvela(answer().cs, p.lines).size();
    // The empty entry left by redraw is not counted: a list of 13 stands for 12 undo entries.
    entries = programState().undoList.size() - 1;
  }
  state.counters["pieces"] = static_cast<double>(p.lines.size());
  state.counters["labels"] = static_cast<double>(labels);
  state.counters["undo_entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_AutomaticInlineLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ManualClick(benchmark::State& state) {
  Plan p;
  hg::ScriptedUser user;
  // The middle vertex of the middle piece is the place to click. The handle dies at the first
  // redraw, but the coordinates stay good because the same answer is drawn again.
  const hg::Handle target = p.lines[p.lines.size() / 2];
  const auto x = hg::get(target, "XData"), y = hg::get(target, "YData");
  const double cx = x.number(x.numel() / 2), cy = y.number(y.numel() / 2);
  const std::vector<Value> args = {answer().cs, hg::handlesValue(p.lines), Value("manual")};
  std::size_t labels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.redraw();
    // The click and the Return key are queued before the call, which then finds its whole input
    // waiting and needs no real user.
    user.click("QUELVARAXES", cx, cy);
    user.key("\r", "return");
    std::vector<Value> call = args;
    // The handles in args date from before redraw, so the second argument is replaced by those of
    // the new lines.
    call[1] = hg::handlesValue(p.lines);
    state.ResumeTiming();
    labels = contours::clabelMorvela(call).size();
  }
  state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_ManualClick)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OneUndo(benchmark::State& state) {
  Plan p;
  for (auto _ : state) {
    state.PauseTiming();
    p.redraw();
    // Every iteration labels the plan again, untimed, so that there is a fresh labelling to undo.
    contours::clabelMorvela(answer().cs, p.lines);
    state.ResumeTiming();
    ProgramState& s = programState();
    // The lists are moved out rather than copied, which leaves the state's own lists unusable
    // until storeUndoLists puts the result back.
    UndoLists l = undo(UndoLists{std::move(s.undoList), std::move(s.redoList)});
    storeUndoLists(std::move(l));
  }
}
BENCHMARK(BM_OneUndo)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PlanRedraw(benchmark::State& state) {
  Plan p;
  // Argument 0 times the bare lines, 1 the same lines after inline labelling, which is done once
  // before the loop.
  if (state.range(0) == 1) contours::clabelMorvela(answer().cs, p.lines);
  // Just the figure is passed; the bench keeps no renderer from one iteration to the next.
  for (auto _ : state) benchmark::DoNotOptimize(render::renderFigure(programState().fig));
  state.counters["texts"] =
      static_cast<double>(hg::findobj(programState().ax, hg::Query().type(hg::Type::Text)).size());
}
BENCHMARK(BM_PlanRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AutomaticPlusLabels(benchmark::State& state) {
  Plan p;
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.redraw();
    state.ResumeTiming();
    made = contours::clabelMorvela({answer().cs}).size();
  }
  // The call returns two handles per label, so 84 handles count as 42 labels.
  state.counters["labels"] = static_cast<double>(made / 2);
}
BENCHMARK(BM_AutomaticPlusLabels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace calvian
