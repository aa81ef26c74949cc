// Timings of the data exchange: reading point files, inserting the points, writing and reading
// DXF documents and writing WK1 tables. Inputs are generated from fixed seeds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "exchange/dxf_entities.h"
#include "exchange/dxf_file.h"
#include "exchange/dxf_line_work.h"
#include "exchange/export_dxf_dwg.h"
#include "exchange/insert_points.h"
#include "exchange/point_file.h"
#include "exchange/wk1_write.h"
#include "platform/graphics/world.h"
#include "sample_drawing.h"
#include "state/program_state.h"

namespace calvian::exchange::bench {
namespace {

namespace fs = std::filesystem;

fs::path scratchFile(const char* name) {
  return fs::temp_directory_path() / name;
}

void BM_ParsePointFile(benchmark::State& state) {
  const std::string text = pointFileText(static_cast<std::size_t>(state.range(0)), 1);
  for (auto _ : state) benchmark::DoNotOptimize(parsePointFile(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParsePointFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A survey as many instruments write it: numeric identifiers counting up, coordinates to the
// centimetre, heights to the metre, a code. Every line reads with the identifier first and, as
// far as its fields go, after the height too: the reader weighs both.
std::string numericIdWholeHeightText(std::size_t count) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> offset(0, 1000);
  const char* const codes[] = {"BORDE", "EJE", "ARBOL", "CERCO"};
  std::string text;
  char line[160];
  for (std::size_t i = 0; i < count; ++i) {
    const double east = 412000 + offset(random), north = 6171000 + offset(random);
    std::snprintf(line, sizeof line, "%zu,%.2f,%.2f,%.0f,%s\n", 1000 + i, east, north,
                  90 + offset(random) / 50, codes[i % 4]);
    text += line;
  }
  return text;
}

// The quick reader beside the plain reading of every line by every reading on one core, which
// it is tested against, on the files of numeric identifiers and whole heights (argument 1) and
// on those of text identifiers and decimal heights (argument 0); and all the import reads of a
// file, which it reads again by each reading it offers when it asks. Run under `taskset -c 0` and `taskset -c 0-3` for one core and four.
std::string readingBenchText(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  return state.range(1) ? numericIdWholeHeightText(count) : pointFileText(count, 1);
}
template <class Read>
void readPoints(benchmark::State& state, Read read) {
  const std::string text = readingBenchText(state);
  for (auto _ : state) benchmark::DoNotOptimize(read(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
void BM_ReadPointFileQuick(benchmark::State& state) {
  readPoints(state, [](const std::string& t) { return parsePointFile(t); });
}
void BM_ReadPointFilePlain(benchmark::State& state) {
  readPoints(state, [](const std::string& t) { return parsePointFileByEveryReading(t); });
}
void BM_ReadPointFileAsImported(benchmark::State& state) {
  readPoints(state, [](const std::string& t) {
    PointFileResult r = parsePointFile(t);
    if (const auto* d = std::get_if<PointFileData>(&r); d && d->asks())
      for (const PointReading reading : d->readings)
        benchmark::DoNotOptimize(parsePointFile(t, reading));
    return r;
  });
}
BENCHMARK(BM_ReadPointFileQuick)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadPointFilePlain)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReadPointFileAsImported)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_InsertPoints(benchmark::State& state) {
  const auto data = std::get<PointFileData>(
      parsePointFile(pointFileText(static_cast<std::size_t>(state.range(0)), 2)));
  std::vector<ImportedPoint> points(data.size());
  for (std::size_t i = 0; i < data.size(); ++i)
    points[i] = {data.first[i], data.second[i], data.height[i], std::string(data.ids[i]),
                 std::string(data.tags[i])};
  for (auto _ : state) {
    state.PauseTiming();
    hg::ScopedWorld world;
    setUpMainWindow();
    state.ResumeTiming();
    insertPoints(points);
    state.PauseTiming();
    programState() = ProgramState{};
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertPoints)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteDxf(benchmark::State& state) {
  hg::ScopedWorld world;
  setUpMainWindow();
  drawContours(static_cast<std::size_t>(state.range(0)), 3);
  const DxfScene scene = currentScene(3, " -acad14 -dxf");
  const fs::path file = scratchFile("calvian-bench-contours.dxf");
  for (auto _ : state) writeDxfFile(file, scene);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(file)));
  fs::remove(file);
  programState() = ProgramState{};
}
BENCHMARK(BM_WriteDxf)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ReadDxfLineWork(benchmark::State& state) {
  std::string text;
  {
    hg::ScopedWorld world;
    setUpMainWindow();
    drawContours(static_cast<std::size_t>(state.range(0)), 4);
    const fs::path file = scratchFile("calvian-bench-read.dxf");
    writeDxfFile(file, currentScene(3, " -acad14 -dxf"));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    fs::remove(file);
    programState() = ProgramState{};
  }
  for (auto _ : state) benchmark::DoNotOptimize(readDxfLineWork(text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadDxfLineWork)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Wk1Write(benchmark::State& state) {
  const std::size_t rows = static_cast<std::size_t>(state.range(0));
  std::vector<double> values(rows * 50);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * static_cast<double>(i);
  const val::Value m = val::Value::matrix(rows, 50, values);
  const fs::path file = scratchFile("calvian-bench-table.wk1");
  for (auto _ : state) wk1writeMORVELA(file.string(), m);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
  fs::remove(file);
}
BENCHMARK(BM_Wk1Write)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian::exchange::bench

BENCHMARK_MAIN();
