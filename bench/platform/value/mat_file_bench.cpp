// Times .mat saving and loading of the two shapes the program stores: a large tree of structs and
// cells (job files, menus, language texts) and one big double matrix (grids, point clouds).
// The data come from a fixed seed, so runs are comparable. Argument: 0 = uncompressed (what the
// program writes), 1 = zlib.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/value/mat_file.h"

namespace {

using calvian::val::loadMat;
using calvian::val::MatCompression;
using calvian::val::MatVariables;
using calvian::val::saveMat;
using calvian::val::Value;
namespace fs = std::filesystem;

constexpr std::size_t kTreeElements = 100000;

// A struct whose fields hold a cell of texts, a cell of small coordinate rows and a struct array
// of layers: kTreeElements leaves in all.
Value structOfCells() {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  const std::size_t part = kTreeElements / 4;
  Value texts = Value::cell(1, part), points = Value::cell(1, part);
  for (std::size_t i = 0; i < part; ++i) {
    texts.cellAt(i) = Value("cota º " + std::to_string(rng() % 100000));
    points.cellAt(i) = Value::row({coordinate(rng), coordinate(rng), coordinate(rng)});
  }
  Value layers = Value::structArray(1, part, {"nombre", "cota"});
  for (std::size_t i = 0; i < part; ++i) {
    layers.setField("nombre", Value("capa " + std::to_string(i)), i);
    layers.setField("cota", Value(coordinate(rng)), i);
  }
  Value tree = Value::structure();
  tree.setField("textos", std::move(texts));
  tree.setField("puntos", std::move(points));
  tree.setField("capas", std::move(layers));
  return tree;
}

Value bigMatrix() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> z(0.0, 3000.0);
  std::vector<double> data(1000 * 1000);
  for (double& x : data) x = z(rng);
  return Value::matrix(1000, 1000, std::move(data));
}

class TempFile {
 public:
  TempFile() {
    std::string pattern = (fs::temp_directory_path() / "calvian-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
  }
  ~TempFile() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path file() const { return folder_ / "bench.mat"; }

 private:
  fs::path folder_;
};

MatCompression compressionOf(const benchmark::State& state) {
  return state.range(0) ? MatCompression::Zlib : MatCompression::None;
}

void save(benchmark::State& state, const MatVariables& variables) {
  TempFile temp;
  for (auto _ : state) saveMat(temp.file(), variables, compressionOf(state));
  state.counters["file_MB"] = static_cast<double>(fs::file_size(temp.file())) / 1e6;
}

void load(benchmark::State& state, const MatVariables& variables) {
  TempFile temp;
  saveMat(temp.file(), variables, compressionOf(state));
  for (auto _ : state) benchmark::DoNotOptimize(loadMat(temp.file()));
  state.counters["file_MB"] = static_cast<double>(fs::file_size(temp.file())) / 1e6;
}

void BM_SaveStructOfCells(benchmark::State& state) {
  save(state, {{"arbol", structOfCells()}});
}
void BM_LoadStructOfCells(benchmark::State& state) {
  load(state, {{"arbol", structOfCells()}});
}
void BM_SaveMatrix(benchmark::State& state) {
  save(state, {{"malla", bigMatrix()}});
}
void BM_LoadMatrix(benchmark::State& state) {
  load(state, {{"malla", bigMatrix()}});
}

BENCHMARK(BM_SaveStructOfCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStructOfCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMatrix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMatrix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
