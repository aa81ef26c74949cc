// Timings of the volume window over survey data at UTM coordinates (fixed seeds): Estandar and
// Avanzado from the button press to the results window on a TIN of 50 000 points (a region
// holding about 50 000 triangles), order 7, both rules, cut areas wanted; the parts of that
// road (writing the request, the helper alone, the client call, drawing the cut areas);
// Avanzado with kriging on 2 000 points; dibujoDesmontes and the outline table of 2 000 cut
// areas with 200 000 vertices in all.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "dialogs/gui_handles.h"
#include "exchange/csv_write.h"
#include "helper_run.h"
#include "mainwin/tool_window_controls.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/event_loop.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "profiles/volume_calculation.h"
#include "profiles/volume_cut_areas.h"
#include "profiles/volume_window.h"
#include "remote/credentials.h"
#include "remote/exchange_folders.h"
#include "state/program_state.h"

namespace calvian {
namespace {

using val::Value;

// The points, the region border, the axes limits and the cut-area rings are all built from these
// two offsets, so the benchmarks work with six- and seven-digit coordinates. Move the scene by
// changing them here, not in the places that use them.
constexpr double E0 = 512000, N0 = 4678000;

// Heights at plan position (x, y): a slope rising 20 over the 1 000 units of the survey, plus two
// waves of amplitude 35 and 20. At (E0, N0) this gives 640 + 0 + 0 + 20 = 660. Heights in the
// square stay between 585 and 715, so the level 640 used below cuts through the ground and leaves
// material on both sides.
double terrain(double x, double y) {
  return 640 + 0.02 * (x - E0) + 35 * std::sin((y - N0) / 300) + 20 * std::cos((x - E0) / 170);
}

// Message boxes are read at once: every figure but the program's own is closed.
class ReaderLoop : public hg::EventLoop {
 public:
  void processEvents() override {}
  // Stands in for a user at a blocking wait. If the condition does not hold yet, it deletes the
  // figures directly under the root, sparing the main, volume and results windows, and then
  // returns without testing the condition again. A further window that has to survive a wait must
  // be added to this exclusion list, or it is closed like a message box.
  void waitUntil(const std::function<bool()>& done, std::string_view) override {
    if (done()) return;
    const ProgramState& s = programState();
    for (hg::Handle f : hg::allChildren(hg::kRoot))
      if (f != s.fig && f != s.vol_fig && f != s.outputmenuvol_fig) hg::deleteObject(f);
  }
  // Pauses and redraws return at once, so the timings hold no deliberate waiting and no screen
  // work from this loop.
  void pause(double) override {}
  void drawnow() override {}
};

// The main window with a survey, the volume window with the data chosen and an L-shaped region
// covering half of the data, a level through the middle of the heights.
class Scene {
 public:
  // n is the number of survey points and tipo the value stored as CNtipo: the benchmarks pass 3
  // for the TIN and 2 for kriging. With n = 0 the scene has windows and a region but no points,
  // which is enough for the benchmarks that only draw or export ready-made cut areas.
  Scene(std::size_t n, double tipo) {
    // The program state outlives a scene, so it is replaced first; otherwise preferences changed
    // by an earlier benchmark, such as the rule or the order, would carry over into this one.
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    // The loop is installed before a window opens, so message boxes raised from here on cannot
    // block the run. Only its address is handed over, which is why the destructor takes it out
    // again while the member still exists.
    hg::installEventLoop(&loop_);
    ProgramState& s = programState();
    s.valoresPorDefecto = Value::structure();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"XLim", Value::row({E0, E0 + 1000})},
                       {"YLim", Value::row({N0, N0 + 1000})},
                       {"NextPlot", "add"}});
    Value& p = s.valoresPorDefecto;
    // The first element spells out std::pair to fix the list's element type; the bare braces after
    // it convert to that type. These are the starting values: the press benchmark overwrites
    // ReglaIntegracion and the kriging one OrdenIntegracion.
    for (const auto& [field, value] : {std::pair{"CNtipo", tipo},
                                       {"layer", 1.0},
                                       {"layerDesmonte", 2.0},
                                       {"NivelDeReferencia", 640.0},
                                       {"OrdenIntegracion", 7.0},
                                       {"ReglaIntegracion", 1.0},
                                       {"CNdetalle", 100.0}})
      p.setField(field, Value(value));
    p.setField("superficieDeReferencia", Value::empty());
    p.setField("colorFondoSuave", Value::row({0.66, 0.85, 0.8}));
    exchange_ = std::filesystem::temp_directory_path() / "calvian-volume-bench";
    std::filesystem::create_directories(exchange_);
    remote::setHelperDir(CALVIAN_BIN);
    remote::setExchangeDir(exchange_);

    // The fixed seed makes the points the same from run to run, so timings can be compared. x is
    // drawn before y because one declarator is finished before the next begins; passing both draws
    // as arguments of one call would leave their order open.
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<DataRow> rows;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = E0 + 1000 * u(rng), y = N0 + 1000 * u(rng), z = terrain(x, y);
      // A survey point is a line object of its own with a single vertex, and its handle travels
      // with the coordinates in the row. A scene of 50 000 points therefore also holds 50 000
      // graphics objects.
      const hg::Handle h = hg::create(
          hg::Type::Line, s.ax, {{"XData", Value(x)}, {"YData", Value(y)}, {"ZData", Value(z)}});
      rows.push_back({x, y, z, h});
    }
    s.chooseData(DataRows(std::move(rows)));
    // The L reaches 50 beyond the survey on the left, right and bottom. Inside the data it covers
    // 1000 x 300 + 400 x 500 = 500 000 of 1 000 000 square units, the half that holds about 50 000
    // of the roughly 100 000 triangles of a 50 000-point TIN. The first vertex is not repeated at
    // the end.
    const hg::Handle border = hg::create(
        hg::Type::Line, s.ax,
        {{"XData", Value::row({E0 - 50, E0 + 1050, E0 + 1050, E0 + 400, E0 + 400, E0 - 50})},
         {"YData", Value::row({N0 - 50, N0 - 50, N0 + 300, N0 + 300, N0 + 800, N0 + 800})}});
    s.regionIntegrationBorder = Value(border);
    profiles::menuvol2().open({{"Visible", "off"}});
    hg::set(handles()["radiobutton1"], "Value", Value(1.0));
  }
  ~Scene() {
    remote::setHelperDir({});
    remote::setExchangeDir({});
    std::filesystem::remove_all(exchange_);
    hg::installEventLoop(nullptr);
  }
  static dialogs::GuiHandles handles() { return toolWindowHandles(programState().vol_fig); }
  // What a press leaves behind goes again: the cut areas and the results window.
  static void clearResults() {
    // The handle list is emptied after the deletion so that the next press does not start with
    // handles of deleted objects. Zero stands for no results window, and the "results shown"
    // counter tests for it, so the counters have to be read before this call.
    hg::deleteObjects(volumesState().HDesmontes);
    volumesState().HDesmontes.clear();
    if (volumesState().outputmenuvol_fig) hg::deleteObject(volumesState().outputmenuvol_fig);
    volumesState().outputmenuvol_fig = 0;
  }
  // Builds the request data directly, without going through the window. The region, order 7,
  // detail 100 and level 640 repeat the constructor's values and must change with them, or the
  // parts would be timed on another problem than the button press. quadMethod is left to the
  // caller.
  remote::VolumeInputs inputs() const {
    remote::VolumeInputs in;
    for (const auto& r : programState().seleccionados)
      in.xcn.push_back(r[0]), in.ycn.push_back(r[1]), in.zcn.push_back(r[2]);
    in.tipo = 3;
    in.XI = {E0 - 50, E0 + 1050, E0 + 1050, E0 + 400, E0 + 400, E0 - 50};
    in.YI = {N0 - 50, N0 - 50, N0 + 300, N0 + 300, N0 + 800, N0 + 800};
    in.order = 7;
    in.quiereDesmontes = 1;
    in.detalle = 100;
    in.NivelDeReferencia = 640;
    in.X = in.Y = in.Z = {0};
    in.Sill = 25, in.Rango = 300, in.modelo = 4;
    return in;
  }

 private:
  ReaderLoop loop_;
  std::filesystem::path exchange_;
};

const char* button(int advanced) {
  return advanced ? "pushbutton6" : "pushbutton5";
}

// Arguments: advanced (0 Estandar, 1 Avanzado), rule.
void BM_PressToResultsTin50k(benchmark::State& state) {
  Scene scene(50000, 3);
  programState().valoresPorDefecto.setField("ReglaIntegracion",
                                            Value(static_cast<double>(state.range(1))));
  // The tag serves twice: with "_Callback" added it names the function to run, and by itself it
  // finds the control passed to that function.
  const char* tag = button(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    profiles::menuvol2().call(std::string(tag) + "_Callback", Scene::handles()[tag]);
    // Reading the counters and deleting the results stay outside the timing. The counters are
    // overwritten on each pass, so the report shows those of the last press.
    state.PauseTiming();
    state.counters["cut areas"] = static_cast<double>(volumesState().HDesmontes.size());
    state.counters["results shown"] = volumesState().outputmenuvol_fig != 0 ? 1 : 0;
    Scene::clearResults();
    state.ResumeTiming();
  }
}
// Three fixed iterations replace the library's own choice of count, and wall time is used because
// it also takes in the time spent waiting for the helper.
BENCHMARK(BM_PressToResultsTin50k)
    ->ArgNames({"advanced", "rule"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_PartsTin50k(benchmark::State& state) {
  Scene scene(50000, 3);
  remote::VolumeInputs in = scene.inputs();
  in.quadMethod = static_cast<double>(state.range(1));
  const remote::VolumeMode mode =
      state.range(0) ? remote::VolumeMode::Advanced : remote::VolumeMode::Standard;
  const std::string request = remote::volumeRequest(mode, remote::programCredentials(), in);
  const int part = static_cast<int>(state.range(2));
  // Run once before the timing, so that part 3 has cut areas to draw. Part 3 does not replace this
  // answer, so it draws the standard result in both modes; part 2 overwrites it with the answer of
  // the mode being timed.
  remote::VolumeAnswer answer = profiles::VolumenEstandar(in);
  for (auto _ : state) {
    if (part == 0)
      benchmark::DoNotOptimize(remote::volumeRequest(mode, remote::programCredentials(), in));
    if (part == 1) calc::bench::runToMarker("tavrop-volumenes", request);
    if (part == 2)
      answer = mode == remote::VolumeMode::Standard ? profiles::VolumenEstandar(in)
                                                    : profiles::VolumenAvanzado(in);
    if (part == 3) {
      const hg::Handles p = profiles::dibujoDesmontes(answer.CSdesmontes);
      state.PauseTiming();
      hg::deleteObjects(p);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PartsTin50k)
    ->ArgNames({"advanced", "rule", "part"})  // part: request, helper, client call, cut areas
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_AvanzadoKriging2000(benchmark::State& state) {
  Scene scene(2000, 2);
  // The variogram is given in full with the lineage "specified", and its sill, range and model
  // match the values in inputs().
  programState().variograma = Value::structure();
  Value& v = programState().variograma;
  for (const auto& [f, x] : {std::pair{"Sill", 25.0}, {"Range", 300.0}, {"model", 4.0}, {"P", 0.0}})
    v.setField(f, Value(x));
  v.setField("Polin", Value("monom   "));
  v.setField("linaje", Value("specified"));
  programState().valoresPorDefecto.setField("OrdenIntegracion", Value(5.0));
  for (auto _ : state) {
    profiles::menuvol2().call("pushbutton6_Callback", Scene::handles()["pushbutton6"]);
    state.PauseTiming();
    // Shows 1 only if the press ended with an advanced result, so a run that stopped early can be
    // told from a fast one. It is read before the results are cleared.
    state.counters["advanced result"] = volumesState().tipo == "avanzado" ? 1 : 0;
    Scene::clearResults();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AvanzadoKriging2000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 2 000 cut areas of 100 vertices each (200 000 in all), rings around scattered centres.
Value manyCutAreas() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<double> m;
  for (int b = 0; b < 2000; ++b) {
    const double cx = E0 + 1000 * u(rng), cy = N0 + 1000 * u(rng), r = 2 + 5 * u(rng);
    // A header column comes before the vertices of an area, with their count, 99, in its second
    // row. An area thus takes 1 + 99 = 100 columns, and 2 000 areas fill a matrix of 3 x 200 000,
    // stored column after column.
    m.insert(m.end(), {0, 99, 0});
    for (int k = 0; k < 99; ++k) {
      // Dividing by 98 rather than 99 brings the last vertex, k = 98, to a full turn, so the ring
      // closes on its first vertex in plan, up to rounding. The heights do not close: they climb
      // from 640 to 640.98.
      const double a = 2 * M_PI * k / 98;
      m.insert(m.end(), {cx + r * std::cos(a), cy + r * std::sin(a), 640.0 + 0.01 * k});
    }
  }
  return Value::matrix(3, m.size() / 3, m);
}

void BM_DibujoDesmontes2000Areas(benchmark::State& state) {
  Scene scene(0, 3);
  const Value cs = manyCutAreas();
  for (auto _ : state) {
    const hg::Handles p = profiles::dibujoDesmontes(cs);
    state.PauseTiming();
    hg::deleteObjects(p);
    state.ResumeTiming();
  }
  // Counts the matrix columns, 200 000, with the header columns included.
  state.counters["vertices"] = static_cast<double>(cs.cols());
}
BENCHMARK(BM_DibujoDesmontes2000Areas)->Unit(benchmark::kMillisecond);

void BM_OutlineCsv2000Areas(benchmark::State& state) {
  Scene scene(0, 3);
  // Drawn once, outside the timing; the loop measures collecting the outline from the patches and
  // writing it. Each pass overwrites the same file, whose size is read after the loop and before
  // the file is removed.
  const hg::Handles patches = profiles::dibujoDesmontes(manyCutAreas());
  const std::string file =
      (std::filesystem::temp_directory_path() / "calvian-volume-bench-outline.csv").string();
  for (auto _ : state) exchange::csvwrite(file, *profiles::cutAreaOutline(patches));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_OutlineCsv2000Areas)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
