// Timings of the figure renderer on a 1920 x 1080 view of a drawing generated from a seed:
// 10 000 polylines of 10 vertices, 20 000 points drawn as markers (one line object each, as the
// drawing keeps its points) and 2 000 texts, a quarter of them turned. Each frame paints the
// whole view: after invalidating every cached picture, after a zoom and after a pan (XLim and
// YLim set), and from a new renderer with no cache at all; a last case repaints one changed
// polyline. Apart, a survey of a million or ten million points arrives in one batch on a painted
// plan, as an import brings it, and the frame that shows it is painted; such a survey reopened
// with a line and a text after its points is painted by a new renderer; and such a survey's
// points are gathered into one group, with the memory the group keeps for them.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/world.h"
#include "platform/numeric/freed_memory.h"
#include "platform/numeric/parallel_for.h"
#include "platform/render/figure_painter.h"
#include "platform/render/figure_renderer.h"
#include "platform/render/point_group.h"

namespace {

using namespace calvian;
using hg::Handle;
using val::Value;

constexpr double kWidth = 19200, kHeight = 10800;  // data extent; 10 data units per pixel

struct Drawing {
  Handle fig = hg::kRoot, ax = hg::kRoot;
  hg::Handles polylines;
};

Drawing& drawing() {
  static Drawing d = [] {
    Drawing d;
    d.fig = hg::create(hg::Type::Figure, hg::kRoot,
                       {{"Visible", "off"}, {"Position", Value::row({0, 0, 1920, 1080})}});
    d.ax = hg::create(hg::Type::Axes, d.fig,
                      {{"Position", Value::row({0, 0, 1, 1})},
                       {"XLim", Value::row({0, kWidth})},
                       {"YLim", Value::row({0, kHeight})}});
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> ux(0, kWidth), uy(0, kHeight), step(-150, 150);
    const char* colours[] = {"k", "b", "r", "g"};
    for (int i = 0; i < 10000; ++i) {
      std::vector<double> x(10), y(10);
      x[0] = ux(rng);
      y[0] = uy(rng);
      for (int k = 1; k < 10; ++k) {
        x[k] = x[k - 1] + step(rng);
        y[k] = y[k - 1] + step(rng);
      }
      d.polylines.push_back(hg::create(hg::Type::Line, d.ax,
                                       {{"XData", Value::row(x)},
                                        {"YData", Value::row(y)},
                                        {"Color", colours[i % 4]},
                                        {"LineStyle", i % 10 == 0 ? "--" : "-"}}));
    }
    for (int i = 0; i < 20000; ++i)
      hg::create(hg::Type::Line, d.ax,
                 {{"XData", ux(rng)},
                  {"YData", uy(rng)},
                  {"LineStyle", "none"},
                  {"Marker", i % 2 ? "o" : "+"},
                  {"MarkerSize", 5},
                  {"Color", "b"}});
    for (int i = 0; i < 2000; ++i)
      hg::create(hg::Type::Text, d.ax,
                 {{"Position", Value::row({ux(rng), uy(rng)})},
                  {"String", std::string("P").append(std::to_string(1000 + i))},
                  {"FontSize", 8},
                  {"Rotation", i % 4 == 0 ? 30.0 : 0.0}});
    return d;
  }();
  return d;
}

void setView(Handle ax, double cx, double cy, double zoom) {
  const double w = kWidth / zoom / 2, h = kHeight / zoom / 2;
  hg::set(ax, {{"XLim", Value::row({cx - w, cx + w})}, {"YLim", Value::row({cy - h, cy + h})}});
}

void BM_FullRedraw(benchmark::State& state) {
  Drawing& d = drawing();
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
  render::FigureRenderer renderer(d.fig);
  renderer.render();
  for (auto _ : state) {
    renderer.invalidateAll();
    benchmark::DoNotOptimize(renderer.render());
  }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The same frame with the raster threads given (1, 2 or 4), and on a small plan: the figures
// that set how much work a band of rows must get to be painted on a thread of its own.
void BM_FullRedrawOnThreads(benchmark::State& state) {
  Drawing& d = drawing();
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
  num::setThreadCount(static_cast<unsigned>(state.range(0)));
  render::FigureRenderer renderer(d.fig);
  renderer.render();
  for (auto _ : state) {
    renderer.invalidateAll();
    benchmark::DoNotOptimize(renderer.render());
  }
  num::setThreadCount(0);
}
BENCHMARK(BM_FullRedrawOnThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// A zoom onto a twentieth of the plan: about 5 000 vertices in view.
void BM_SmallViewRedrawOnThreads(benchmark::State& state) {
  Drawing& d = drawing();
  setView(d.ax, kWidth * 0.3, kHeight * 0.4, 4.5);
  num::setThreadCount(static_cast<unsigned>(state.range(0)));
  render::FigureRenderer renderer(d.fig);
  renderer.render();
  for (auto _ : state) {
    renderer.invalidateAll();
    benchmark::DoNotOptimize(renderer.render());
  }
  num::setThreadCount(0);
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
}
BENCHMARK(BM_SmallViewRedrawOnThreads)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_ZoomRedraw(benchmark::State& state) {
  Drawing& d = drawing();
  render::FigureRenderer renderer(d.fig);
  bool in = false;
  for (auto _ : state) {
    in = !in;
    setView(d.ax, kWidth * 0.4, kHeight * 0.6, in ? 4 : 1);
    benchmark::DoNotOptimize(renderer.render());
  }
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
}
BENCHMARK(BM_ZoomRedraw)->Unit(benchmark::kMillisecond);

void BM_PanRedraw(benchmark::State& state) {
  Drawing& d = drawing();
  render::FigureRenderer renderer(d.fig);
  int k = 0;
  for (auto _ : state) {
    ++k;
    setView(d.ax, kWidth / 2 + (k % 10) * kWidth / 20, kHeight / 2 - (k % 7) * kHeight / 30, 1);
    benchmark::DoNotOptimize(renderer.render());
  }
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
}
BENCHMARK(BM_PanRedraw)->Unit(benchmark::kMillisecond);

void BM_FirstFrameWithoutCache(benchmark::State& state) {
  Drawing& d = drawing();
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
  for (auto _ : state) benchmark::DoNotOptimize(render::renderFigure(d.fig));
}
BENCHMARK(BM_FirstFrameWithoutCache)->Unit(benchmark::kMillisecond);

void BM_OneObjectChanged(benchmark::State& state) {
  Drawing& d = drawing();
  setView(d.ax, kWidth / 2, kHeight / 2, 1);
  render::FigureRenderer renderer(d.fig);
  renderer.render();
  bool red = false;
  for (auto _ : state) {
    red = !red;
    hg::set(d.polylines[5000], "Color", red ? "r" : "k");
    benchmark::DoNotOptimize(renderer.render());
  }
}
BENCHMARK(BM_OneObjectChanged)->Unit(benchmark::kMillisecond);

// n shots scattered over the plan, with heights: x, y and z of each in turn, the same every run.
std::vector<double> scatteredShots(std::size_t n) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> ux(0, kWidth), uy(0, kHeight), uz(600, 700);
  std::vector<double> xyz(3 * n);
  for (std::size_t i = 0; i < n; ++i) {
    xyz[3 * i] = ux(rng);
    xyz[3 * i + 1] = uy(rng);
    xyz[3 * i + 2] = uz(rng);
  }
  return xyz;
}

// n scattered shots made under `ax` as an import makes them: coordinates, height and layer in
// each point's row of the batch, their look shared.
hg::Handles importShots(Handle ax, std::size_t n) {
  const std::vector<double> xyz = scatteredShots(n);
  return hg::createMany(hg::Type::Line, ax,
                        {{"LineStyle", "none"}, {"Marker", "+"}, {"MarkerSize", 3}, {"Color", "k"}},
                        {"XData", "YData", "ZData", "UserData"}, n,
                        [&](std::size_t i, hg::NewObject& o) {
                          o.values[0] = xyz[3 * i];
                          o.values[1] = xyz[3 * i + 1];
                          o.values[2] = xyz[3 * i + 2];
                          o.values[3] = 1.0 + static_cast<double>(i % 3);
                        });
}

// The renderer's part of an import: the new points (coordinates, height and layer in each
// point's row of the batch, their look shared) gathered into groups when the batch ends, and the
// first frame that shows them. Making the points is not timed.
void BM_PointsArriveOnAPaintedPlan(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      hg::ScopedWorld world;
      const Handle fig =
          hg::create(hg::Type::Figure, hg::kRoot,
                     {{"Visible", "off"}, {"Position", Value::row({0, 0, 1920, 1080})}});
      const Handle ax = hg::create(hg::Type::Axes, fig,
                                   {{"Position", Value::row({0, 0, 1, 1})},
                                    {"XLim", Value::row({0, kWidth})},
                                    {"YLim", Value::row({0, kHeight})}});
      render::FigureRenderer renderer(fig);
      renderer.render();
      std::optional<hg::CreationBatch> batch(std::in_place);
      importShots(ax, n);
      state.ResumeTiming();
      batch.reset();
      benchmark::DoNotOptimize(renderer.render());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PointsArriveOnAPaintedPlan)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PointsArriveOnAPaintedPlan)
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first frame of a reopened plan: a survey's points (made in one batch, as a job file's load
// makes them) with a contour line and a label made after them, painted by a new renderer, which
// reads every child to make the paint order. Making the plan is not timed.
void BM_FirstFrameOfAReopenedPlan(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  hg::ScopedWorld world;
  const Handle fig = hg::create(hg::Type::Figure, hg::kRoot,
                                {{"Visible", "off"}, {"Position", Value::row({0, 0, 1920, 1080})}});
  const Handle ax = hg::create(hg::Type::Axes, fig,
                               {{"Position", Value::row({0, 0, 1, 1})},
                                {"XLim", Value::row({0, kWidth})},
                                {"YLim", Value::row({0, kHeight})}});
  {
    hg::CreationBatch batch;
    importShots(ax, n);
  }
  hg::create(hg::Type::Line, ax,
             {{"XData", Value::row({1200, 5400, 9900, 14100})},
              {"YData", Value::row({800, 4300, 3900, 9700})},
              {"Color", "r"}});
  hg::create(hg::Type::Text, ax,
             {{"Position", Value::row({5400, 4300})}, {"String", "Cota 650"}, {"FontSize", 8}});
  for (auto _ : state) {
    render::FigureRenderer renderer(fig);
    benchmark::DoNotOptimize(renderer.render());
  }
}
BENCHMARK(BM_FirstFrameOfAReopenedPlan)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The bytes of the heap in use: what jemalloc has handed out and not had back, when the program
// runs on it, else what glibc's heap holds, large blocks included.
double heapInUse() {
  if (const auto allocated = num::allocatedBytes()) return static_cast<double>(*allocated);
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// The renderer's reading of an import's points into one group, as it gathers them when the batch
// ends (the points, made untimed, hold coordinates, height and layer in their batch's table),
// and the heap the group keeps: what it holds of their coordinates, looks and handles.
void BM_GroupOfImportedPoints(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  hg::ScopedWorld world;
  const Handle fig = hg::create(hg::Type::Figure, hg::kRoot, {{"Visible", "off"}});
  const Handle ax = hg::create(hg::Type::Axes, fig, {});
  const hg::Handles points = importShots(ax, n);
  double kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = heapInUse();
    state.ResumeTiming();
    std::optional<render::PointGroup> group(std::in_place);
    group->addAll(points);
    state.PauseTiming();
    kept = heapInUse() - before;
    group.reset();
    state.ResumeTiming();
  }
  state.counters["group_MB"] = kept / (1024.0 * 1024.0);
  state.counters["bytes_per_point"] = kept / static_cast<double>(n);
}
BENCHMARK(BM_GroupOfImportedPoints)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
