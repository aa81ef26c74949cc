// One dam from the press on the reservoir side to the volume report, on generated valleys (fixed
// seeds) through the real volume helper: 2 000 data points with kriging and 50 000 with the
// linear triangulation. The counters give the helper calls and the seconds spent in the
// footprints, the face volumes and the crest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "editor/dam_geometry.h"
#include "editor/dam_mode.h"
#include "editor/dam_volume_hooks.h"
#include "editor/editor_modes.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "platform/value/paths.h"
#include "remote/exchange_folders.h"
#include "scripted_user.h"
#include "state/editor_state.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;
using Clock = std::chrono::steady_clock;

constexpr double E0 = 512000, N0 = 4678000;

// A valley along y: heights rise away from x = E0, with a gentle fall along it and some noise.
std::vector<std::array<double, 4>> valley(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(-200, 200), uy(-150, 150);
  std::normal_distribution<double> noise(0, 0.2);
  std::vector<std::array<double, 4>> rows;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = ux(rng), y = uy(rng);
    // The cross-section is a parabola: 200 from the axis it adds 0.0008 * 200 * 200 = 32, so the
    // rims stand near 132 against 100 at the bottom. From y = -150 to 150 the ground falls only 3.
    rows.push_back({E0 + x, N0 + y, 100 + 0.0008 * x * x - 0.01 * y + noise(rng), 1});
  }
  return rows;
}

// Filled by the helper hook during one press. `last` is also contained in `volumes`, so whoever
// reports the two separately must subtract it.
struct Timings {
  int calls = 0;
  double footprints = 0, volumes = 0, crest = 0, last = 0;
};

// Sets up global program state, an invisible figure and the volume hooks for one benchmark case.
// The hooks write into this object's `timings`, so it must stay alive and in place while a press
// runs.
class DamWorld {
 public:
  explicit DamWorld(double method) {
    programState() = ProgramState{};
    editorState() = EditorState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    Value prefs = Value::structure();
    for (const auto& [k, v] : {std::pair{"layer", 1.0},
                               {"CNtipo", method},
                               {"CNdetalle", 40.0},
                               {"OrdenIntegracion", 2.0},
                               {"ReglaIntegracion", 1.0}})
      prefs.setField(k, Value(v));
    s.valoresPorDefecto = prefs;
    Value v = Value::structure();
    v.setField("Sill", Value(40.0));
    v.setField("Range", Value(150.0));
    v.setField("model", Value(4.0));
    v.setField("P", Value(0.0));
    v.setField("Polin", Value("monom   "));
    v.setField("linaje", Value("specified"));
    s.variograma = v;
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(
        hg::Type::Axes, s.fig,
        {{"XLim", Value::row({E0 - 200, E0 + 200})}, {"YLim", Value::row({N0 - 150, N0 + 150})}});
    // press() dereferences what findMode returns, so the dam modes must be registered before the
    // first press.
    editor::clearModes();
    editor::registerDamModes();
    const auto exchange = std::filesystem::temp_directory_path() / "calvian_dam_bench";
    std::filesystem::create_directories(exchange);
    remote::setExchangeDir(exchange);
    // The helper is looked for in a `bin` folder beside the executable's own: for build/bench that
    // is build/bin.
    remote::setHelperDir(val::executableDir().parent_path() / "bin");
    editor::DamVolumeHooks& h = editor::damVolumeHooks();
    h.VolumenEstandar = [this](const remote::VolumeInputs& in) {
      const auto t0 = Clock::now();
      remote::VolumeAnswer a = remote::volumenes_estandar_callWS({}, in);
      const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
      ++timings.calls;
      // Calls asking for footprints are summed apart; all others count as volumes. `last` is
      // overwritten each time, so after the press it holds the final volume call, which the
      // benchmark reports as the crest.
      if (in.quiereDesmontes == 1) {
        timings.footprints += dt;
      } else {
        timings.volumes += dt;
        timings.last = dt;
      }
      return a;
    };
    // Stands in for the error check without stopping the run: 0 for exactly "No problem", 1 for
    // any other text.
    h.analizo_errores = [](const std::string& t) { return t == "No problem" ? 0 : 1; };
    h.dibujoDesmontes = [](const Value& cs) {
      hg::Handles made;
      for (const editor::DamBlock& b : editor::blocksOf(cs))
        made.push_back(hg::create(hg::Type::Patch, programState().ax,
                                  {{"XData", Value::column(b.x)},
                                   {"YData", Value::column(b.y)},
                                   {"ZData", Value::column(b.z)}}));
      return made;
    };
  }
  // The hook captured `this`, so the global table is emptied before the members go.
  ~DamWorld() { editor::damVolumeHooks() = {}; }

  // The second step as the first leaves it: the axis across the valley and the typed panel.
  void prepareStep() {
    ProgramState& s = programState();
    EditorState& e = editorState();
    e.objPersistente = {hg::create(
        hg::Type::Line, s.ax,
        {{"XData", Value::row({E0 - 60, E0 + 60})}, {"YData", Value::row({N0 + 5, N0 - 5})}})};
    e.objPersistente2.clear();
    // The controls carry no tag, so their order matters: the typed values sit at indexes 1, 3, 5
    // and 7, each after a blank one.
    for (const char* text : {"", "6", "", "112", "", "-30", "", "-25"})
      e.objPersistente2.push_back(
          hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "edit"}, {"String", Value(text)}}));
    s.OpEnDibujo = "dibujarRepresaPaso2";
  }
  void press() {
    user.press("OKButton");
    // Calls the mode directly rather than through a mouse event. The point lies 80 north of the
    // axis line's midpoint, which fixes the reservoir side.
    editor::findMode("dibujarRepresaPaso2")
        ->press({"normal", programState().ax, {{E0, N0 + 80, 1}, {E0, N0 + 80, 0}}});
  }

  Timings timings;

 private:
  // Declared before `user`, so it is built first and destroyed last; the constructor body already
  // needs it to create the figure.
  hg::ScopedWorld world_;
  hg::ScriptedUser user;
};

void BM_DamFromSidePressToReport(benchmark::State& state) {
  const auto points = static_cast<std::size_t>(state.range(0));
  const double method = static_cast<double>(state.range(1));
  DamWorld w(method);
  // Must follow the construction of `w`, which resets the program state and would discard the
  // chosen data.
  programState().chooseData(DataRows(valley(points, 21)));
  double footprints = 0, volumes = 0, crest = 0;
  int calls = 0, runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.prepareStep();
    w.timings = {};
    state.ResumeTiming();
    w.press();
    state.PauseTiming();
    // Removes the finished dam off the clock, so the next run does not start with it in the axes.
    hg::deleteObjects(hg::findobj(programState().ax, hg::Query().tag("represa")));
    calls = w.timings.calls;
    footprints += w.timings.footprints;
    // With volume calls of 2, 3 and 4 s, `volumes` is 9 and `last` 4, giving 5 s for the faces and
    // 4 s for the crest.
    volumes += w.timings.volumes - w.timings.last;
    crest += w.timings.last;
    ++runs;
    // The timer has to be running again when the iteration ends, since the next one begins by
    // pausing it.
    state.ResumeTiming();
  }
  // The call count is that of the last run, while the seconds below are means over the runs.
  state.counters["helper_calls"] = calls;
  state.counters["footprints_s"] = footprints / runs;
  state.counters["volumes_s"] = volumes / runs;
  state.counters["crest_s"] = crest / runs;
}
// Each pair is the number of points and the `CNtipo` method: 2 for kriging, 3 for the linear
// triangulation. The fixed two iterations keep the library from choosing its own count and ensure
// `runs` is not zero.
BENCHMARK(BM_DamFromSidePressToReport)
    ->Args({2000, 2})
    ->Args({50000, 3})
    ->Unit(benchmark::kSecond)
    ->Iterations(2);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
