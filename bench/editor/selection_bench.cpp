// Model time of selecting, moving, cutting and pasting on a large plan (fixed seed): 5 000
// polylines of 10 vertices, 50 000 points drawn as one-vertex lines with markers and 2 000 texts
// at survey coordinates (57 000 objects, 100 000 vertices), in a 1920 x 1080 view. Presses and
// motions go through the graphics model's event entry points; painting is not part of these
// figures.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "../plan_window.h"
#include "../resident_memory.h"
#include "app/edit_actions.h"
#include "app/selection_actions.h"
#include "app/undo_actions.h"
#include "app/view_actions.h"
#include "editor/drawing_modes.h"
#include "editor/editor_handlers.h"
#include "editor/editor_modes.h"
#include "mainwin/undo_redo.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/child_index.h"
#include "platform/graphics/console.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/typed_access.h"
#include "platform/graphics/world.h"
#include "scripted_user.h"
#include "state/editor_state.h"
#include "state/k72.h"
#include "state/main_window_state.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// Times editor commands on a generated plan and reports the results as counters. A Plan opens the
// window, draws the objects and registers the handlers; the benchmarks then call commands through
// k72 or send pointer events, with plan coordinates turned into pixels first. What they work on
// sits in program-wide state, so a Plan must stay alive for the whole measurement, and its
// destructor resets the program and editor states. Single steps are timed with timed(), and
// setting a counter again replaces its value, so a repeated benchmark reports its last pass.
constexpr double E0 = 500000, N0 = 4600000, W = 4000, H = 2250;

class Plan {
 public:
  // With `drawn` false, the view over the plan is empty.
  explicit Plan(bool drawn = true) {
    Value prefs = Value::structure();
    for (const char* c : {"colorRealzado", "LineColor"}) prefs.setField(c, Value::row({1, 0, 0}));
    // Layer 1 is also the UserData value of every object drawn below and of every imported row.
    prefs.setField("layer", Value(1.0));
    prefs.setField("tol", Value(0.5));
    prefs.setField("hatchAngulo", Value(45.0));
    prefs.setField("hatchColor", Value::row({0.5, 0.5, 0.5}));
    prefs.setField("hatchEstilo", Value("-"));
    prefs.setField("hatchPaso", Value(10.0));
    prefs.setField("hatchAncho", Value(1.0));
    ProgramState& s = bench::openPlanWindow(std::move(prefs), E0, N0, W, H);
    s.BTNUndo = hg::create(hg::Type::Uicontrol, s.fig, {});
    s.BTNRedo = hg::create(hg::Type::Uicontrol, s.fig, {});
    // One generator feeds all three loops in turn, so an extra draw in one shifts the positions
    // that follow. Draws inside braces run left to right, which keeps x before y. The
    // distributions' results may differ between standard libraries, even with the same seed.
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> ux(E0, E0 + W), uy(N0, N0 + H);
    std::normal_distribution<double> step(0, 12);
    for (int i = 0; i < (drawn ? 5000 : 0); ++i) {
      std::vector<double> x{ux(rng)}, y{uy(rng)}, z{100};
      // A random walk: nine steps with a deviation of 12 on each axis leave the end typically
      // about 36 from the start (12 times the square root of 9), so a polyline is small beside the
      // 4000-wide plan but may run past its edge.
      for (int k = 1; k < 10; ++k) {
        x.push_back(x.back() + step(rng));
        y.push_back(y.back() + step(rng));
        z.push_back(z.back() + step(rng) / 10);
      }
      polylines.push_back(hg::create(hg::Type::Line, s.ax,
                                     {{"XData", Value::row(x)},
                                      {"YData", Value::row(y)},
                                      {"ZData", Value::row(z)},
                                      {"UserData", Value(1.0)}}));
    }
    for (int i = 0; i < (drawn ? 50000 : 0); ++i)
      points.push_back(hg::create(hg::Type::Line, s.ax,
                                  {{"XData", Value(ux(rng))},
                                   {"YData", Value(uy(rng))},
                                   {"ZData", Value(100.0 + step(rng))},
                                   {"Marker", "+"},
                                   {"LineStyle", "none"},
                                   {"UserData", Value(1.0)}}));
    for (int i = 0; i < (drawn ? 2000 : 0); ++i)
      hg::create(hg::Type::Text, s.ax,
                 {{"Position", Value::row({ux(rng), uy(rng), 0})},
                  {"String", Value("P" + std::to_string(i))},
                  {"UserData", Value(1.0)}});
    editor::clearModes();
    editor::registerEditorHandlers();
    registerViewActions();
    registerSelectionActions();
    registerEditActions();
  }
  ~Plan() {
    // These states outlive the plan, so they are emptied here for the next one. The destructor's
    // body runs before world_ is destroyed, so the world still exists while they let go of their
    // contents.
    programState() = ProgramState{};
    editorState() = EditorState{};
  }

  // The pixel is worked out from the axes at each call, so it follows the current view. When a
  // press is timed, this conversion is part of the figure.
  void press(double x, double y, hg::MouseButton b = hg::MouseButton::Left) const {
    const auto p = hg::AxesView(mainWindowState().ax).toPixelXY(x, y);
    hg::mousePress(mainWindowState().fig, p[0], p[1], b);
  }
  void motion(double x, double y) const {
    const auto p = hg::AxesView(mainWindowState().ax).toPixelXY(x, y);
    hg::mouseMotion(mainWindowState().fig, p[0], p[1]);
  }
  // A survey of `n` shots imported as an import makes them (rows of one batch) over the view.
  hg::Handles importSurvey(std::size_t n) const {
    // A generator of its own, so the survey is the same whether or not the plan has drawn objects.
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> ux(E0, E0 + W), uy(N0, N0 + H), uz(812, 870);
    std::vector<double> x(n), y(n), z(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = ux(rng);
      y[i] = uy(rng);
      z[i] = uz(rng);
    }
    // Entry i of each column belongs to object i, so every column must hold n values. The
    // coordinate vectors are moved in and must not be read afterwards.
    std::vector<hg::NumberColumn> columns;
    columns.push_back({"XData", std::move(x)});
    columns.push_back({"YData", std::move(y)});
    columns.push_back({"ZData", std::move(z)});
    columns.push_back({"UserData", std::vector<double>(n, 1.0)});  // the layer
    // Lives until the returned handles have been built, so it spans the whole createMany call.
    hg::CreationBatch batch;
    return hg::createMany(hg::Type::Line, mainWindowState().ax,
                          {{"Marker", "+"}, {"LineStyle", "none"}}, {}, std::move(columns), n,
                          [](std::size_t, hg::NewObject&) {});
  }
  // The first 5 000 polylines and 5 000 points: 10 000 objects.
  hg::Handles tenThousand() const {
    // Needs a plan built with `drawn` true: in an empty one, points has no 5 000 entries to copy
    // from.
    hg::Handles h(polylines.begin(), polylines.end());
    h.insert(h.end(), points.begin(), points.begin() + 5000);
    return h;
  }

  hg::Handles polylines, points;

 private:
  // Built before the constructor's body runs, so the objects created there have a world to go
  // into.
  hg::ScopedWorld world_;
};

double millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The minor page faults of the process so far.
double minorFaults() {
  // The count runs from the start of the process, so callers subtract two readings to get the
  // faults of one step.
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_minflt);
}

// The processor time of all the process's threads so far, in milliseconds: in the program, and
// in the system on its behalf (clearing pages on their first write, among others).
struct ProcessorMillis {
  double program = 0, system = 0;
};
ProcessorMillis processorMillis() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  // Seconds and microseconds are joined into milliseconds: 2 s and 500 000 us give 2000 + 500 =
  // 2500.
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return {ms(use.ru_utime), ms(use.ru_stime)};
}

template <class F>
double timed(F f) {
  // Wall time of exactly one call, on a clock that is never set back. The result of f, if it has
  // one, is dropped.
  const auto start = std::chrono::steady_clock::now();
  f();
  return millis(std::chrono::steady_clock::now() - start);
}

void BM_SelectAllUndoRedo(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) {
    // The order matters: the undo has this selection to take back, and the redo puts back what the
    // undo took.
    state.counters["select_all_ms"] = timed([] { k72("seleccionarTodo"); });
    state.counters["undo_ms"] = timed(deshacer);
    state.counters["redo_ms"] = timed(rehacer);
  }
}

void BM_RectangleOverHalfTheView(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) {
    k72("seleccionPorRectangulo");
    // The first corner is placed outside the timing. The rectangle spans 2000 of 4000 across and
    // 2230 of 2250 upwards, about 49.6 % of the plan, so the selected count should come out near
    // half of the objects.
    plan.press(E0 + W / 4, N0 + 10);
    state.counters["second_corner_ms"] = timed([&] { plan.press(E0 + 3 * W / 4, N0 + H - 10); });
    state.counters["selected"] = static_cast<double>(editorState().objetos->linea.size() +
                                                     editorState().objetos->punto.size() +
                                                     editorState().objetos->texto.size());
  }
}

// The whole data selection: inside test, hull, intersection with the polygon, hatched preview,
// the summary box answered at once.
void BM_DataRegionSelection(benchmark::State& state) {
  Plan plan;
  hg::ScriptedUser user;
  for (auto _ : state) {
    editorState().pedidoDelModo = "seleccionarDatos";
    // The last vertex repeats the first to close the ring. The vertex at (2000, 900) makes it
    // concave: a point at (2000, 1500) from the origin lies within the hull of the vertices but
    // outside the region.
    const std::vector<double> x{E0 + 100, E0 + 3900, E0 + 3500, E0 + 2000, E0 + 300, E0 + 100};
    const std::vector<double> y{N0 + 100, N0 + 200, N0 + 2100, N0 + 900, N0 + 2000, N0 + 100};
    const hg::Handle poly = hg::create(hg::Type::Line, mainWindowState().ax,
                                       {{"XData", Value::row(x)}, {"YData", Value::row(y)}});
    editorState().patchPoligonal = {poly};
    // The answer has to be given beforehand, as the box comes up inside the timed call.
    user.press("OKButton");
    state.counters["select_ms"] = timed([] { editor::selectRegion(); });
    state.counters["points"] = static_cast<double>(drawingState().seleccionados.size());
  }
}

void BM_CutAndPaste10000(benchmark::State& state) {
  Plan plan;
  for (auto _ : state) {
    // Selecting through the property keeps the cost of a selection command out of both figures.
    // The paste then works on what the cut has just taken.
    hg::set(plan.tenThousand(), "Selected", Value("on"));
    state.counters["cut_ms"] = timed([] { k72("cortar"); });
    state.counters["paste_ms"] = timed([] { k72("pegar"); });
  }
}

void BM_DragOf10000(benchmark::State& state) {
  Plan plan;
  hg::set(plan.tenThousand(), "Selected", Value("on"));
  k72("moverSeleccion");
  // This press fixes the point the drag starts from; the motions below are given as absolute
  // positions, not as steps from one to the next.
  plan.press(E0 + 1000, N0 + 1000);
  const double x0 = hg::xdataOf(plan.polylines[0])[0];
  std::vector<double> ms;
  for (auto _ : state)
    for (int i = 1; i <= 20; ++i)
      ms.push_back(timed([&] { plan.motion(E0 + 1000 + 7.5 * i, N0 + 1000 - 3.25 * i); }));
  std::sort(ms.begin(), ms.end());
  // With 20 motions this is entry 10 of the sorted times, the upper of the two middle ones.
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  // The objects followed the pointer.
  state.counters["moved_by"] = hg::xdataOf(plan.polylines[0])[0] - x0;
}

// Dragging 10 000 points of a million-point import: the first motion moves points that were
// never changed before.
void BM_DragOf10000ImportedPoints(benchmark::State& state) {
  Plan plan;
  const hg::Handles survey = plan.importSurvey(1000000);
  const hg::Handles moved(survey.begin() + 200000, survey.begin() + 210000);
  std::size_t rows = 0;
  // Counted before anything selects or moves the points: 10 000 here means that each of them still
  // has a waiting row.
  for (hg::Handle h : moved) rows += hg::world().waitingRow(h) != nullptr;
  state.counters["rows_before"] = static_cast<double>(rows);
  hg::set(moved, "Selected", Value("on"));
  k72("moverSeleccion");
  plan.press(E0 + 1000, N0 + 1000);
  // The last motion is at i = 20, which is 7.5 * 20 = 150 east of the press, so moved_by should
  // come out near 150.
  const double x0 = hg::xdataOf(moved[0])[0];
  std::vector<double> ms;
  for (auto _ : state)
    for (int i = 1; i <= 20; ++i)
      ms.push_back(timed([&] { plan.motion(E0 + 1000 + 7.5 * i, N0 + 1000 - 3.25 * i); }));
  // Taken before the sort, which loses the order in which the motions came.
  state.counters["first_ms"] = ms[0];
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  state.counters["moved_by"] = hg::xdataOf(moved[0])[0] - x0;
  state.counters["rows_with_records"] = static_cast<double>(hg::world().rowRecords());
}

// Copy and paste of 100 000 points of a million-point import: the copies' time and how much the
// process grows by them.
void BM_CopyPasteOf100000ImportedPoints(benchmark::State& state) {
  Plan plan;
  const hg::Handles survey = plan.importSurvey(1000000);
  // Rows 300 000 to 399 999, selected before the first memory reading so that the selection is not
  // counted as growth.
  hg::set(hg::Handles(survey.begin() + 300000, survey.begin() + 400000), "Selected", Value("on"));
  for (auto _ : state) {
    const double before = bench::residentMegabytes();
    state.counters["copy_ms"] = timed([] { k72("copiar"); });
    state.counters["paste_ms"] = timed([] { k72("pegar"); });
    state.counters["grown_MB"] = bench::residentMegabytes() - before;
  }
  state.counters["rows_with_records"] = static_cast<double>(hg::world().rowRecords());
}

// Cut of 5 points of a million-point import, then a move of an original that was not cut: how
// much the process grows by both.
void BM_CutOf5ImportedPointsThenAMove(benchmark::State& state) {
  Plan plan;
  const hg::Handles survey = plan.importSurvey(1000000);
  hg::set(hg::Handles(survey.begin() + 500000, survey.begin() + 500005), "Selected", Value("on"));
  for (auto _ : state) {
    const double before = bench::residentMegabytes();
    state.counters["cut_ms"] = timed([] { k72("cortar"); });
    // Row 12 is outside the five cut rows (500 000 to 500 004), so its handle is still good after
    // the cut. The old value is read outside the timed move.
    const double x = hg::xdataOf(survey[12])[0];
    state.counters["move_ms"] = timed([&] { hg::set(survey[12], "XData", Value(x + 2.5)); });
    state.counters["grown_MB"] = bench::residentMegabytes() - before;
  }
  state.counters["rows_with_records"] = static_cast<double>(hg::world().rowRecords());
}

// A million-point import chosen by a polygon over most of it, then the first click on it, which
// lays the click grid: with the survey's columns in one run (0), and after a point moved while
// the choice before held them (1: they lie in blocks then).
void BM_SurveyChoiceAndClick(benchmark::State& state) {
  // Starts at infinity so that the first click replaces it, and sits outside the loop to keep the
  // minimum over all passes.
  double fastestClick = HUGE_VAL;
  for (auto _ : state) {
    state.PauseTiming();
    // A new plan on each pass, so no click grid is left from the pass before. It is torn down
    // after the timer has resumed, so the loop's own time includes that; the counters do not.
    Plan plan(false);
    const hg::Handles survey = plan.importSurvey(1000000);
    hg::ScriptedUser user;
    const auto choose = [&] {
      editorState().pedidoDelModo = "seleccionarDatos";
      // The polygon covers about 4.8 of the plan's 9 million square units, so some 535 000 of the
      // million evenly spread points should be chosen.
      const std::vector<double> x{E0 + 100, E0 + 3900, E0 + 3500, E0 + 2000, E0 + 300, E0 + 100};
      const std::vector<double> y{N0 + 100, N0 + 200, N0 + 2100, N0 + 900, N0 + 2000, N0 + 100};
      editorState().patchPoligonal = {
          hg::create(hg::Type::Line, mainWindowState().ax,
                     {{"XData", Value::row(x)}, {"YData", Value::row(y)}})};
      user.press("OKButton");
      editor::selectRegion();
    };
    // This untimed choice is the earlier one that still holds the columns when the point below is
    // changed; the timed call then chooses again.
    choose();
    if (state.range(0) == 1) {
      const hg::Handle h = survey[654321];
      hg::set(h, {{"XData", Value(hg::xdataOf(h)[0] + 1.5)}, {"ZData", Value(850.0)}});
    }
    state.ResumeTiming();
    const double faultsBefore = minorFaults();
    state.counters["choose_ms"] = timed(choose);
    const double faultsChosen = minorFaults();
    state.counters["resident_mb"] = bench::residentMegabytes();
    // Read after the memory figure, so the cost of taking that figure stays out of the click's
    // processor time.
    const ProcessorMillis processorChosen = processorMillis();
    state.counters["click_ms"] = timed([] {
      // The position lies inside the polygon, where chosen points surround it. DoNotOptimize keeps
      // the compiler from dropping a result nobody reads.
      benchmark::DoNotOptimize(
          hg::nearestGridPoint(mainWindowState().ax, E0 + 1234.5, N0 + 987.6, hg::kRoot));
    });
    fastestClick = std::min(fastestClick, state.counters["click_ms"].value);
    state.counters["click_min_ms"] = fastestClick;
    state.counters["choose_faults"] = faultsChosen - faultsBefore;
    state.counters["click_faults"] = minorFaults() - faultsChosen;
    const ProcessorMillis processorClicked = processorMillis();
    // Summed over threads, so it can exceed click_ms, which is wall time.
    state.counters["click_user_ms"] = processorClicked.program - processorChosen.program;
    state.counters["click_sys_ms"] = processorClicked.system - processorChosen.system;
    state.counters["points"] = static_cast<double>(drawingState().seleccionados.size());
    state.counters["read_in_table"] = drawingState().seleccionados.readInTable();
  }
}

// One pass for the benchmarks that build their plan before the loop: a second would start from the
// plan as the first left it.
BENCHMARK(BM_SelectAllUndoRedo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RectangleOverHalfTheView)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataRegionSelection)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutAndPaste10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragOf10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragOf10000ImportedPoints)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPasteOf100000ImportedPoints)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutOf5ImportedPointsThenAMove)->Iterations(1)->Unit(benchmark::kMillisecond);
// Five passes for each argument; click_min_ms gives the best of them, while the other counters
// show the last.
BENCHMARK(BM_SurveyChoiceAndClick)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
