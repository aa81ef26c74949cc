// Timings of the polyline property dialog on a long contour line (200 000 vertices, fixed
// seed): opening (length, sample, vertex marker), stepping through vertices, Cancel restoring
// it; and the subdivision into about 100 000 points with its undo entry, then Cancel deleting
// them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "dialogs/gui_handles.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "properties/proplineas_export.h"
#include "scripted_user.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

constexpr double E0 = 512000, N0 = 4678000;

// A wandering closed contour of n vertices about 1 m apart on average.
hg::Handle contour(std::size_t n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> wobble(-0.3, 0.3);
  std::vector<double> x, y, z(n, 215.0);
  // A circumference of n metres spreads n vertices about 1 m apart: 200 000 of them give a radius
  // near 31 831 m, so the 40 m wave hardly changes the spacing.
  const double r = static_cast<double>(n) / (2 * std::numbers::pi);
  for (std::size_t i = 0; i < n; ++i) {
    // The angle stops one step short of a full turn, so the first vertex is not repeated at the
    // end.
    const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
    x.push_back(E0 + (r + 40 * std::sin(7 * t)) * std::cos(t) + wobble(rng));
    y.push_back(N0 + (r + 40 * std::sin(7 * t)) * std::sin(t) + wobble(rng));
  }
  return hg::create(hg::Type::Line, programState().ax,
                    {{"XData", Value::row(x)},
                     {"YData", Value::row(y)},
                     {"ZData", Value::row(z)},
                     {"UserData", 5.0}});
}

// The world is a member, so it exists before the constructor body creates the figure and axes.
// Build a Drawing before calling contour(), which draws into the axes kept in the global program
// state.
class Drawing {
 public:
  Drawing() {
    // Program state is global and would otherwise carry handles over from the previous benchmark's
    // world.
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    Value prefs = Value::structure();
    prefs.setField("POSPropLineas", Value::row({0.3, 0.3, 0.1563, 0.4883}));
    prefs.setField("Marker", Value("+"));
    s.valoresPorDefecto = prefs;
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig, {{"NextPlot", "add"}});
    resetUndoLists();
  }
  hg::Handle open(hg::Handle line) {
    return properties::proplineas().open(
        {{"name", Value("")},
         {"units", Value("normalized")},
         {"position", programState().valoresPorDefecto.field("POSPropLineas")},
         {"pointhandle", Value(line)}});
  }
  // Runs the callback directly: "pushbutton13" becomes "pushbutton13_Callback" with that button's
  // handle. Call open() first, since the handle is looked up in the dialog's window.
  void press(const char* tag) {
    const hg::Handle w = properties::proplineas().window();
    properties::proplineas().call(std::string(tag) + "_Callback", dialogs::GuiHandles::of(w)[tag]);
  }

 private:
  hg::ScopedWorld world_;
};

void BM_PolylineDialogOpenStepCancel(benchmark::State& state) {
  Drawing d;
  const hg::Handle line = contour(200000);
  for (auto _ : state) {
    d.open(line);
    // An argument of 0 takes no step, so the 1000 timing less the 0 timing is the cost of a
    // thousand steps.
    for (int i = 0; i < state.range(0); ++i) d.press("pushbutton11");
    d.press("pushbutton13");
  }
}
BENCHMARK(BM_PolylineDialogOpenStepCancel)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SubdivisionAndCancel(benchmark::State& state) {
  Drawing d;
  const hg::Handle line = contour(200000);
  hg::ScriptedUser user;
  for (auto _ : state) {
    d.open(line);
    // The answer is scripted before the press that uses it. A spacing of 2 along roughly 200 000 m
    // gives the 100 000 or so points.
    user.type("Edit1", "2").press("OK");
    d.press("pushbutton16");
    state.counters["points"] = static_cast<double>(properties::proplineas().newPoints().size());
    d.press("pushbutton13");
    // Emptying the undo lists is kept off the clock, and stops entries piling up between
    // iterations.
    state.PauseTiming();
    resetUndoLists();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SubdivisionAndCancel)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
