// The contour round trip on a million survey points (strings, scattered shots, repeated points)
// at 50 levels, TIN: from the contour calculation's request to the lines on the plan, and its
// stages: the request text, the helper alone (request to marker), reading the answer, drawing it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "contours/contour_requests.h"
#include "contours/dibujarcnivel.h"
#include "contours/draw_contour.h"
#include "helper_run.h"
#include "million_survey.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/delete_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "remote/answer_reader.h"
#include "remote/call_ws.h"
#include "remote/exchange_folders.h"
#include "remote/request_writer.h"
#include "state/program_state.h"

namespace calvian::calc::bench {
namespace {

using val::Value;

constexpr std::size_t kPoints = 1000000;

const SurveyPoints& survey() {
  static const SurveyPoints s = millionSurvey(kPoints, 20240611);
  return s;
}

contours::ContourData contourData() {
  contours::ContourData d;
  d.X = survey().x;
  d.Y = survey().y;
  d.Z = survey().z;
  d.levels = surveyLevels(50);
  d.detail = 80;
  d.dentro = {{0.0}, {0.0}};
  d.fuera = {{0.0}, {0.0}};
  return d;
}

// A plan in a fresh world, the exchange in a folder of its own, the helpers of the build (or of
// CALVIAN_BENCH_HELPERS).
class Plan {
 public:
  Plan() {
    programState() = ProgramState{};
    hg::setConsoleSink([](std::string_view) {});
    hg::setScreen(1920, 1200, 96);
    ProgramState& s = programState();
    s.valoresPorDefecto = Value::structure();
    s.fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
    s.ax = hg::create(hg::Type::Axes, s.fig,
                      {{"XLim", Value::row({kEast, kEast + 3000})},
                       {"YLim", Value::row({kNorth, kNorth + 2000})},
                       {"NextPlot", "add"}});
    exchange_ = std::filesystem::temp_directory_path() /
                ("calvian-round-trip-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(exchange_);
    remote::setHelperDir(helperFolder());
    remote::setExchangeDir(exchange_);
  }
  ~Plan() {
    remote::setHelperDir({});
    remote::setExchangeDir({});
    std::filesystem::remove_all(exchange_);
  }

 private:
  hg::ScopedWorld world_;
  std::filesystem::path exchange_;
};

// The whole trip as the contour window runs it: the chosen points' coordinates gathered from
// their objects, the request, the helper, the answer read and its lines drawn and settled.
void BM_DibujarcnivelMillionPointsTin(benchmark::State& state) {
  Plan plan;
  ProgramState& s = programState();
  const SurveyPoints& p = survey();
  {
    hg::CreationBatch batch;
    std::vector<DataRow> rows;
    for (std::size_t i = 0; i < p.x.size(); ++i)
      rows.push_back(
          {p.x[i], p.y[i], p.z[i],
           hg::create(
               hg::Type::Line, s.ax,
               {{"XData", Value(p.x[i])}, {"YData", Value(p.y[i])}, {"ZData", Value(p.z[i])}})});
    s.chooseData(DataRows(std::move(rows)));
  }
  s.valoresPorDefecto.setField("CNniveles", Value::row(surveyLevels(50)));
  s.valoresPorDefecto.setField("CNdetalle", Value(80.0));
  s.valoresPorDefecto.setField("CNtipo", Value(3.0));
  contours::registerContourRequests();
  for (auto _ : state)
    if (contours::dibujarcnivel() != 0) return state.SkipWithError("the contours failed");
  state.counters["lines"] = double(s.results.TIN.H.size());
}
BENCHMARK(BM_DibujarcnivelMillionPointsTin)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The request and the answer through the client, then the lines drawn.
void BM_RequestToLinesMillionPointsTin(benchmark::State& state) {
  Plan plan;
  const contours::ContourData data = contourData();
  for (auto _ : state) {
    const remote::ContourAnswer a = contours::ISO_TINlineal(data);
    if (a.failed()) return state.SkipWithError(a.cs.str().c_str());
    benchmark::DoNotOptimize(contours::drawContour(programState().ax, a.cs, data.levels, {}));
  }
}
BENCHMARK(BM_RequestToLinesMillionPointsTin)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

void BM_RequestTextMillionPoints(benchmark::State& state) {
  const remote::ContourInputs in = contours::contourInputs("TIN", contourData());
  for (auto _ : state)
    benchmark::DoNotOptimize(remote::callWSRequest(remote::programCredentials(), in));
}
BENCHMARK(BM_RequestTextMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

// The survey's coordinates formatted into request lines on all cores and handed on in order, as
// the exchange writes them, here into memory made ready beforehand.
void BM_RequestLinesMillionPoints(benchmark::State& state) {
  const SurveyPoints& s = survey();
  remote::RequestWriter writer(remote::programCredentials());
  writer.vector(s.x).vector(s.y).vector(s.z);
  const remote::RequestText text = std::move(writer).text();
  std::string out(64 * s.x.size(), '\0');
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    text.writeTo([&](std::string_view piece) {
      std::copy(piece.begin(), piece.end(), out.begin() + std::ptrdiff_t(bytes));
      bytes += piece.size();
    });
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RequestLinesMillionPoints)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_TavropAloneMillionPointsTin(benchmark::State& state) {
  const std::string request = remote::callWSRequest(remote::programCredentials(),
                                                    contours::contourInputs("TIN", contourData()));
  for (auto _ : state) runToMarker("tavrop", request);
}
BENCHMARK(BM_TavropAloneMillionPointsTin)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Reading an answer of the size a million-point grid of detail 400 gives (about 160 000 numbers
// in the grid) plus the contour lines of the trip above: a whole answer file read back.
void BM_AnswerReadMillionPointsTin(benchmark::State& state) {
  Plan plan;
  const std::string request = remote::callWSRequest(remote::programCredentials(),
                                                    contours::contourInputs("TIN", contourData()));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("calvian-answer-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "TEMPORAL", std::ios::binary) << request;
  const std::string program = helperFolder() + "/tavrop";
  const std::unique_ptr<hg::ExternalProgram> helper =
      hg::startPosixProgram({program, {}, folder, remote::helperEnvironment()});
  helper->waitFor(std::chrono::hours(1));
  if (helper->exitStatus().failed()) return state.SkipWithError("tavrop failed");
  for (auto _ : state) benchmark::DoNotOptimize(remote::myload(folder / "TEMPORAL"));
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AnswerReadMillionPointsTin)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DrawLinesMillionPointsTin(benchmark::State& state) {
  Plan plan;
  const contours::ContourData data = contourData();
  const remote::ContourAnswer a = contours::ISO_TINlineal(data);
  if (a.failed()) return state.SkipWithError(a.cs.str().c_str());
  for (auto _ : state) {
    const hg::Handles h = contours::drawContour(programState().ax, a.cs, data.levels, {});
    state.PauseTiming();
    for (hg::Handle line : h) hg::deleteObject(line);
    state.ResumeTiming();
  }
  state.counters["columns"] = double(a.cs.cols());
}
BENCHMARK(BM_DrawLinesMillionPointsTin)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace calvian::calc::bench

BENCHMARK_MAIN();
