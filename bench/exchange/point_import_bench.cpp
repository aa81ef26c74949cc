// Point import from a file to the drawn plan: the file chosen in the (scripted) file dialog is
// read, checked and drawn into the main window's drawing, then the plan is painted once at
// 1920 x 1080; a last case paints the imported plan again from scratch. Counters give the peak
// resident memory of the process so far and the resident memory once the import is done, in
// megabytes (run one size per process to read them for that size alone).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../resident_memory.h"
#include "exchange/importar_datos_asc.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/world.h"
#include "platform/render/figure_renderer.h"
#include "sample_drawing.h"
#include "scripted_dialogs.h"
#include "scripted_user.h"
#include "state/program_state.h"

namespace calvian::exchange::bench {
namespace {

namespace fs = std::filesystem;

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

using calvian::bench::residentMegabytes;

std::string pointFile(std::size_t count) {
  const fs::path path =
      fs::temp_directory_path() / ("calvian_points_" + std::to_string(count) + ".csv");
  if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << pointFileText(count, 7);
  return path.string();
}

void sizeThePlan() {
  hg::set(mainWindowState().fig, "Position", val::Value::row({0, 0, 1920, 1080}));
}

// The import into a fresh plan, each time; with `frame`, the frame that shows the points too.
void importIntoPlan(benchmark::State& state, bool frame) {
  const std::string file = pointFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    {
      hg::ScopedWorld world;
      setUpMainWindow();
      sizeThePlan();
      hg::ScriptedDialogs dialogs;
      dialogs.chooseFile(file);
      render::FigureRenderer renderer(mainWindowState().fig);
      renderer.render();
      state.ResumeTiming();
      importardatosASC();
      if (frame) benchmark::DoNotOptimize(renderer.render());
      state.PauseTiming();
      state.counters["after_MB"] = residentMegabytes();
      {
        struct mallinfo2 m = mallinfo2();
        state.counters["inuse_MB"] = double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
        state.counters["free_MB"] = double(m.fordblks) / (1024.0 * 1024.0);
      }
    }
    programState() = ProgramState{};
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peakMegabytes();
}

void BM_PointImportToDrawnPlan(benchmark::State& state) {
  importIntoPlan(state, true);
}
BENCHMARK(BM_PointImportToDrawnPlan)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The import action alone: the file read, checked and turned into the drawing's objects, without
// the frame that shows them.
void BM_PointImportAction(benchmark::State& state) {
  importIntoPlan(state, false);
}
BENCHMARK(BM_PointImportAction)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_RedrawOfImportedPlan(benchmark::State& state) {
  hg::ScopedWorld world;
  setUpMainWindow();
  sizeThePlan();
  hg::ScriptedDialogs dialogs;
  dialogs.chooseFile(pointFile(static_cast<std::size_t>(state.range(0))));
  importardatosASC();
  render::FigureRenderer renderer(mainWindowState().fig);
  renderer.render();
  for (auto _ : state) {
    renderer.invalidateAll();
    benchmark::DoNotOptimize(renderer.render());
  }
  state.counters["peak_MB"] = peakMegabytes();
  programState() = ProgramState{};
}
BENCHMARK(BM_RedrawOfImportedPlan)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace calvian::exchange::bench
