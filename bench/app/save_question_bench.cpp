// Model time of the save question's comparison on large plans (fixed seed), with the program's
// job watch installed as the program installs it. Two plans: the editor's benchmark plan (5 000
// polylines of 10 vertices, 50 000 points and 2 000 texts, 100 000 vertices in all) with its
// 50 000 points chosen as data, and a million points, every one chosen as data, with a terrain
// model of 400 x 400 nodes. Timed: the question's comparison when nothing changed (the whole
// content fingerprint), the fingerprint taken when a job is saved or opened, and an idle pointer
// motion over the plan with the watch installed, beside the same motion without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string_view>
#include <vector>

#include "../plan_window.h"
#include "app/job_content.h"
#include "app/view_actions.h"
#include "editor/editor_handlers.h"
#include "editor/editor_modes.h"
#include "platform/graphics/app_data.h"
#include "platform/graphics/axes_view.h"
#include "platform/graphics/backend.h"
#include "platform/graphics/console.h"
#include "platform/graphics/events.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/world.h"
#include "state/editor_state.h"
#include "state/job_changes.h"
#include "state/main_window_state.h"
#include "state/program_state.h"
#include "state/shell_state.h"

namespace calvian {
namespace {

using val::Value;

constexpr double E0 = 500000, N0 = 4600000, W = 4000, H = 2250;

// The plan, built once per benchmark in a fresh world, as a saved job: the question's
// comparison finds nothing changed.
class Plan {
 public:
  Plan(int polylines, int points, int texts, std::size_t modelNodes, bool watch) {
    Value prefs = Value::structure();
    prefs.setField("colorRealzado", Value::row({1, 0, 0}));
    prefs.setField("layer", Value(1.0));
    prefs.setField("FontSize", Value(7.0));
    prefs.setField("pointer", Value("arrow"));
    prefs.setField("tol", Value(0.5));
    ProgramState& s = bench::openPlanWindow(std::move(prefs), E0, N0, W, H);
    const Value layers = Value::cellRow({Value("Layer 0"), Value("Fences"), Value("Levels")});
    hg::setappdata(s.fig, "layers", layers);
    hg::create(
        hg::Type::Uicontrol, s.fig,
        {{"Style", "popupmenu"}, {"Tag", "PopUpDeCapas"}, {"String", layers}, {"Value", 1.0}});
    std::mt19937 rng(20261216);
    std::uniform_real_distribution<double> ux(E0, E0 + W), uy(N0, N0 + H);
    std::normal_distribution<double> step(0, 12);
    std::vector<DataRow> chosen;
    {
      const hg::CreationBatch batch;
      for (int i = 0; i < polylines; ++i) {
        std::vector<double> x{ux(rng)}, y{uy(rng)}, z{100};
        for (int k = 1; k < 10; ++k) {
          x.push_back(x.back() + step(rng));
          y.push_back(y.back() + step(rng));
          z.push_back(z.back() + step(rng) / 10);
        }
        hg::create(hg::Type::Line, s.ax,
                   {{"XData", Value::row(x)}, {"YData", Value::row(y)}, {"ZData", Value::row(z)}});
      }
      chosen.reserve(static_cast<std::size_t>(points));
      for (int i = 0; i < points; ++i) {
        const double x = ux(rng);
        const double y = uy(rng);
        const double z = 100 + 0.01 * (x - E0) - 0.02 * (y - N0) + 3 * std::sin((x - E0) / 97);
        const hg::Handle p = hg::create(hg::Type::Line, s.ax,
                                        {{"XData", Value(x)},
                                         {"YData", Value(y)},
                                         {"ZData", Value(z)},
                                         {"Marker", "+"},
                                         {"LineStyle", "none"}});
        chosen.push_back({x, y, z, p});
      }
      for (int i = 0; i < texts; ++i)
        hg::create(hg::Type::Text, s.ax,
                   {{"Position", Value::row({ux(rng), uy(rng), 0})},
                    {"String", Value("P" + std::to_string(i))},
                    {"Tag", "7"}});
    }
    s.chooseData(DataRows(std::move(chosen)));
    if (modelNodes > 0) {
      std::vector<double> zi(modelNodes * modelNodes);
      for (std::size_t k = 0; k < zi.size(); ++k) zi[k] = 100 + std::sin(0.001 * double(k));
      std::vector<double> gx(modelNodes), gy(modelNodes);
      for (std::size_t k = 0; k < modelNodes; ++k)
        gx[k] = E0 + W * double(k) / double(modelNodes),
        gy[k] = N0 + H * double(k) / double(modelNodes);
      Value mdt = Value::structure();
      mdt.setField("ValoresX", Value::row(gx));
      mdt.setField("ValoresY", Value::row(gy));
      mdt.setField("ZI", Value::matrix(modelNodes, modelNodes, zi));
      hg::setappdata(s.fig, "MDT", mdt);
    }
    editor::clearModes();
    editor::registerEditorHandlers();
    registerViewActions();
    if (watch) watchJobChanges(jobContentFingerprint);
    jobUnchanged();
  }
  ~Plan() {
    programState() = ProgramState{};
    editorState() = EditorState{};
  }

  void motion(double x, double y) const {
    const auto p = hg::AxesView(mainWindowState().ax).toPixelXY(x, y);
    hg::mouseMotion(mainWindowState().fig, p[0], p[1]);
  }

 private:
  hg::ScopedWorld world_;
};

double millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The plan of the benchmark: its size given by the case's first argument (0 the editor's plan,
// 1 the million points).
Plan planOf(const benchmark::State& state, bool watch = true) {
  return state.range(0) == 0 ? Plan(5000, 50000, 2000, 0, watch) : Plan(0, 1000000, 0, 400, watch);
}

// File › New, Open or Exit on an unchanged job: the comparison the question makes.
void BM_QuestionOnAnUnchangedJob(benchmark::State& state) {
  const Plan plan = planOf(state);
  for (auto _ : state) {
    const bool changed = jobChanged();
    if (changed) state.SkipWithError("the unchanged job counts as changed");
    benchmark::DoNotOptimize(changed);
  }
}

// The fingerprint a save or an opening takes.
void BM_FingerprintTakenBySaveOrOpen(benchmark::State& state) {
  const Plan plan = planOf(state);
  for (auto _ : state) jobUnchanged();
}

// An idle pointer motion across the plan: the watch adds nothing the question compares.
void BM_IdleMotion(benchmark::State& state) {
  const Plan plan = planOf(state, state.range(1) != 0);
  shellState().OpEnDibujo.clear();
  std::vector<double> ms;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      const double t = i / 200.0;
      const auto start = std::chrono::steady_clock::now();
      plan.motion(E0 + 50 + t * (W - 100), N0 + 40 + t * (H - 80) * (i % 2 ? 0.9 : 1));
      ms.push_back(millis(std::chrono::steady_clock::now() - start));
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

}  // namespace
}  // namespace calvian

using calvian::BM_FingerprintTakenBySaveOrOpen;
using calvian::BM_IdleMotion;
using calvian::BM_QuestionOnAnUnchangedJob;
BENCHMARK(BM_QuestionOnAnUnchangedJob)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FingerprintTakenBySaveOrOpen)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_IdleMotion)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
