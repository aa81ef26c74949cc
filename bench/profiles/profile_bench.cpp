// Timings of the profiles over survey points at UTM coordinates (fixed seed): a 1 000-station
// profile requested from the helper (the request written, the helper's answer) and drawn with
// its letters; Cerrar of 20 drawn profiles; one re-placement of 50 profile axes (every zoom and
// pan); the table of a 5 000-station kriging profile with two further lines, and its worksheet.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "editor/profile_placement.h"
#include "exchange/wk1_write.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "profiles/calculo_perfiles.h"
#include "profiles/profile_export.h"
#include "profiles/profile_list.h"
#include "profiles/profile_transfer.h"
#include "profiles/vertex_letters.h"
#include "remote/exchange_folders.h"
#include "state/program_state.h"
#include "state/terrain_state.h"

namespace calvian {
namespace {

using val::Value;

constexpr double E0 = 512000, N0 = 4678000;

double terrain(double x, double y) {
  return 640 + 0.02 * (x - E0) + 35 * std::sin((y - N0) / 300) + 20 * std::cos((x - E0) / 170);
}

struct Survey {
  std::vector<double> X, Y, Z;
};

Survey survey(std::size_t n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  Survey s;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = E0 + 3000 * u(rng), y = N0 + 2000 * u(rng);
    s.X.push_back(x), s.Y.push_back(y), s.Z.push_back(terrain(x, y));
  }
  return s;
}

// A three-vertex trace across the survey, 1 000 stations at the given step count.
const std::vector<double> kTraceX{E0 + 300, E0 + 1400, E0 + 2700};
const std::vector<double> kTraceY{N0 + 250, N0 + 1700, N0 + 600};

double traceLength() {
  return std::hypot(kTraceX[1] - kTraceX[0], kTraceY[1] - kTraceY[0]) +
         std::hypot(kTraceX[2] - kTraceX[1], kTraceY[2] - kTraceY[1]);
}

class Drawing {
 public:
  Drawing() {
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    s.valoresPorDefecto = Value::structure();
    s.valoresPorDefecto.setField("layerPerfiles", Value(1.0));
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"XLim", Value::row({E0, E0 + 3000})},
                       {"YLim", Value::row({N0, N0 + 2000})},
                       {"NextPlot", "add"}});
    hg::setappdata(s.fig, "layers", Value::cellOfTexts({"Layer 1"}));
    exchange_ = std::filesystem::temp_directory_path() / "calvian-profile-bench";
    std::filesystem::create_directories(exchange_);
    remote::setHelperDir(CALVIAN_BIN);
    remote::setExchangeDir(exchange_);
  }
  ~Drawing() {
    remote::setHelperDir({});
    remote::setExchangeDir({});
    std::filesystem::remove_all(exchange_);
  }

  // A row with a drawn profile of n stations (its line and three letters).
  void drawnRow(std::size_t n, double dx) {
    ProgramState& s = programState();
    const hg::Handle frame = hg::create(
        hg::Type::Line, s.ax,
        {{"XData", Value::row({E0 + dx + 100, E0 + dx + 100, E0 + dx, E0 + dx, E0 + dx + 100})},
         {"YData", Value::row({N0 + 60, N0, N0, N0 + 60, N0 + 60})}});
    const hg::Handle axes = hg::create(hg::Type::Axes, s.fig, {{"Visible", "off"}});
    const hg::Handle trace = hg::create(
        hg::Type::Line, s.ax, {{"XData", Value::row(kTraceX)}, {"YData", Value::row(kTraceY)}});
    editorState().p_handle.push_back({axes, frame, static_cast<double>(trace)});
    std::vector<double> st(n), z(n);
    for (std::size_t i = 0; i < n; ++i) st[i] = traceLength() * i / (n - 1), z[i] = 640 + 0.01 * i;
    hg::create(hg::Type::Line, axes, {{"XData", Value::row(st)}, {"YData", Value::row(z)}});
    profiles::placeLetters(editorState().p_handle.back(), editorState().p_handle.size(), kTraceX,
                           kTraceY, st, z);
  }

 private:
  hg::ScopedWorld world_;
  std::filesystem::path exchange_;
};

// The helper's answer for a 1 000-station profile: arg 0 the method (1 cubic, 2 kriging, 3 TIN),
// arg 1 the number of data points. The request writing is timed on its own as "request_ms".
void BM_ProfileHelperAnswer(benchmark::State& state) {
  Drawing d;
  const Survey s = survey(static_cast<std::size_t>(state.range(1)));
  terrainState().variograma = Value();
  profiles::ensureVariogram(s.X, s.Y, s.Z);
  const remote::ProfileInputs in = profiles::profileInputs(
      kTraceX, kTraceY, s.X, s.Y, s.Z, static_cast<double>(state.range(0)), traceLength() / 999);
  double requestMs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(remote::calculoPerfilesRequest(remote::programCredentials(), in));
    requestMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const remote::ProfileAnswer a = profiles::calculoPerfiles(in);
    if (a.failed()) state.SkipWithError(a.news.str().c_str());
    state.counters["stations"] = static_cast<double>(a.news.numel());
  }
  state.counters["request_ms"] = requestMs;
}
BENCHMARK(BM_ProfileHelperAnswer)
    ->Args({3, 100000})
    ->Args({1, 100000})
    ->Args({2, 2000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Drawing the answer: the profile line of 1 000 stations and the letters in the axes and plan.
void BM_ProfileDrawing(benchmark::State& state) {
  Drawing d;
  for (auto _ : state) {
    d.drawnRow(1000, 0);
    state.PauseTiming();
    profiles::removeRow(0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ProfileDrawing)->Unit(benchmark::kMillisecond);

void BM_CerrarTwentyProfiles(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Drawing d;
    for (int i = 0; i < 20; ++i) d.drawnRow(1000, 140.0 * i);
    state.ResumeTiming();
    benchmark::DoNotOptimize(profiles::transferirP_handle(1));
  }
}
BENCHMARK(BM_CerrarTwentyProfiles)->Unit(benchmark::kMillisecond);

void BM_ZoomStepFiftyRows(benchmark::State& state) {
  Drawing d;
  for (int i = 0; i < 50; ++i) d.drawnRow(1000, 55.0 * i);
  for (auto _ : state) editor::placeProfileAxes({.letterSize = true});
}
BENCHMARK(BM_ZoomStepFiftyRows)->Unit(benchmark::kMillisecond);

void BM_ExportKrigingProfile(benchmark::State& state) {
  const std::size_t n = 5000;
  std::vector<profiles::ProfileLine> lines(5);
  for (std::size_t i = 0; i < n; ++i) {
    const double s = 0.7 * static_cast<double>(i), z = 640 + std::sin(i / 50.0);
    lines[0].x.push_back(s), lines[0].y.push_back(z);
    lines[1].x.push_back(s), lines[1].y.push_back(z + 0.4);
    lines[2].x.push_back(s), lines[2].y.push_back(z - 0.4);
  }
  // Two added lines of other steps: one between the stations, one on every third of them.
  for (std::size_t i = 0; i < 2500; ++i)
    lines[3].x.push_back(0.7 * static_cast<double>(2 * i) + 0.35), lines[3].y.push_back(641);
  for (std::size_t i = 0; i < 1666; ++i)
    lines[4].x.push_back(0.7 * static_cast<double>(3 * i)), lines[4].y.push_back(642);
  const auto file = std::filesystem::temp_directory_path() / "calvian-profile-bench.wk1";
  for (auto _ : state) {
    const Value M = profiles::exportMatrix(lines);
    exchange::wk1writeMORVELA(file.string(), M);
    state.counters["rows"] = static_cast<double>(M.rows());
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_ExportKrigingProfile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian

BENCHMARK_MAIN();
