// The cursor explorer per pointer move, through the graphics model's motion entry point, on
// seeded survey data (bench_data.h): the first move (which builds the caches) apart from the
// median and worst of 1 000 moves, for kriging (model 4: height, error and slope), cubic and
// linear; the one ukstd call per move that the explorer replaces; and one drop path from the
// click to the drawn line for each path algorithm, with the real helpers of the build.
//
// Counters are in milliseconds: first, median, worst (per move) or per_path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "bench_data.h"
#include "contours/drop_paths.h"
#include "kriging/krige1.h"
#include "kriging/ukstd.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "platform/value/paths.h"
#include "remote/exchange_folders.h"
#include "state/program_state.h"
#include "terrain/xplore.h"

namespace calvian {
namespace {

using val::Value;
using Clock = std::chrono::steady_clock;

constexpr double kExtent = 1000;

double millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The main window with its drawing axes and read-outs, the explorer as the motion handler and
// the selected points, in a fresh world.
class Plan {
 public:
  explicit Plan(Eigen::Index n) : data(terrain::bench::surveyPoints(n, kExtent, 2026)) {
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    Value texts = Value::structure();
    texts.setField("SalidasKrigeado", Value::cellOfTexts({"Height", "Error", "Slope"}));
    s.TEXTOS = texts;
    s.valoresPorDefecto = Value::structure();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot,
                       {{"Visible", "off"},
                        {"Units", "pixels"},
                        {"Position", Value::row({0, 0, 1920, 1080})},
                        {"WindowButtonMotionFcn", "xplore"}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"Units", "normalized"},
                       {"Position", Value::row({0, 0.05, 1, 0.95})},
                       {"XLim", Value::row({0, kExtent})},
                       {"YLim", Value::row({0, kExtent})},
                       {"NextPlot", "add"}});
    s.xbox = hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}});
    s.ybox = hg::create(hg::Type::Uicontrol, s.fig, {{"Style", "text"}});
    std::vector<DataRow> rows;
    for (Eigen::Index i = 0; i < data.x.size(); ++i)
      rows.push_back({data.x(i), data.y(i), data.z(i), 0});
    s.seleccionados = DataRows(std::move(rows));
    terrain::registerExplorer();
    terrain::explorerCaches().clear();
    Value v = Value::structure();
    for (const auto& [k, x] : {std::pair{"Sill", 150.0},
                               {"b", 0.0},
                               {"r", 0.0},
                               {"Range", 400.0},
                               {"model", 4.0},
                               {"P", 0.0}})
      v.setField(k, Value(x));
    v.setField("Polin", Value("monom   "));
    s.variograma = v;
  }
  ~Plan() { terrain::explorerCaches().clear(); }

  void method(double m) { programState().valoresPorDefecto.setField("CNtipo", Value(m)); }
  void move(double x, double y) {
    const auto p = hg::AxesView(programState().ax).toPixelXY(x, y);
    hg::mouseMotion(programState().fig, p[0], p[1]);
  }

  terrain::bench::Scatter data;

 private:
  hg::ScopedWorld world_;
};

// 1 000 pointer positions wandering inside the data.
std::vector<std::array<double, 2>> walk() {
  std::mt19937_64 random(77);
  std::vector<std::array<double, 2>> p;
  double x = 500, y = 500;
  for (int i = 0; i < 1000; ++i) {
    x = std::clamp(x + 12 * (terrain::bench::unit(random) - 0.5) * 2, 50.0, 950.0);
    y = std::clamp(y + 12 * (terrain::bench::unit(random) - 0.5) * 2, 50.0, 950.0);
    p.push_back({x, y});
  }
  return p;
}

void explorerMoves(benchmark::State& state, double method) {
  Plan plan(state.range(0));
  plan.method(method);
  const auto positions = walk();
  for (auto _ : state) {
    terrain::explorerCaches().clear();
    auto t0 = Clock::now();
    plan.move(480.3, 510.7);
    const double first = millis(Clock::now() - t0);
    std::vector<double> times;
    for (const auto& [x, y] : positions) {
      t0 = Clock::now();
      plan.move(x, y);
      times.push_back(millis(Clock::now() - t0));
    }
    std::sort(times.begin(), times.end());
    state.counters["first"] = first;
    state.counters["median"] = times[times.size() / 2];
    state.counters["worst"] = times.back();
  }
}

void BM_ExplorerKriging(benchmark::State& state) {
  explorerMoves(state, 2);
}
void BM_ExplorerCubic(benchmark::State& state) {
  explorerMoves(state, 1);
}
void BM_ExplorerLinear(benchmark::State& state) {
  explorerMoves(state, 3);
}
BENCHMARK(BM_ExplorerKriging)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplorerCubic)->Arg(2000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplorerLinear)->Arg(2000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The call the explorer made on every move before: ukstd with five results (weights and the
// condition number included) over the cached krige1 matrix.
void BM_UkstdFiveResultsPerMove(benchmark::State& state) {
  const auto data = terrain::bench::surveyPoints(state.range(0), kExtent, 2026);
  terrain::VariogramRecord v;
  v.model = 4;
  v.Sill = 150;
  v.Range = 400;
  const Eigen::MatrixXd a = terrain::krige1(data.x, data.y, v).a;
  Eigen::MatrixXd param(1, 2);
  param << 150, 400;
  terrain::UkstdOptions o;
  o.results = 5;
  for (auto _ : state)
    benchmark::DoNotOptimize(terrain::ukstd(data.z, a, 0, "monom   ", std::vector<double>{4}, param,
                                            data.x, data.y, Eigen::VectorXd::Constant(1, 480.3),
                                            Eigen::VectorXd::Constant(1, 510.7), o));
}
BENCHMARK(BM_UkstdFiveResultsPerMove)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond);

// One drop path from the click to the drawn line, by each helper.
void BM_DropPath(benchmark::State& state) {
  Plan plan(2000);
  const auto bin =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
  remote::setHelperDir(bin);
  std::vector<double> X(plan.data.x.data(), plan.data.x.data() + plan.data.x.size());
  std::vector<double> Y(plan.data.y.data(), plan.data.y.data() + plan.data.y.size());
  std::vector<double> Z(plan.data.z.data(), plan.data.z.data() + plan.data.z.size());
  const int algorithm = int(state.range(0));
  for (auto _ : state) {
    const auto path =
        algorithm == 0   ? contours::gota(480.3, 510.7, X, Y, Z, programState().variograma, 1)
        : algorithm == 1 ? contours::gota1(480.3, 510.7, X, Y, Z, programState().variograma, 1)
                         : contours::gota2(480.3, 510.7, X, Y, Z, programState().variograma, 1);
    if (path.s.isChar()) state.SkipWithError(path.s.str().c_str());
    state.counters["points"] = double(path.pp.rows());
    if (hg::ishandle(path.h)) hg::deleteObject(path.h);
  }
  remote::setHelperDir({});
}
BENCHMARK(BM_DropPath)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
