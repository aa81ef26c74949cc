// Timings of the data exchange: reading point files, inserting the points, writing and reading
// DXF documents and writing WK1 tables. Inputs are generated from fixed seeds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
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
