// Timings of the graphics object model on a drawing of 100 000 lines (5 vertices each, a tag
// out of 100, a layer number as UserData, one of three colours), generated from a seed.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/change_batch.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/object_batch.h"
#include "platform/graphics/world.h"

namespace {

using namespace calvian::hg;
using calvian::val::Value;

constexpr int kLines = 100000;

struct Drawing {
  Handle fig = kRoot, ax = kRoot;
  Handles lines;
};

void fill(Drawing& d, int count, unsigned seed) {
  d.fig = create(Type::Figure, kRoot, {{"Visible", "off"}, {"Tag", "QUELVARFIG"}});
  d.ax = create(Type::Axes, d.fig,
                {{"Tag", "QUELVARAXES"},
                 {"XLim", Value::row({0, 1000})},
                 {"YLim", Value::row({0, 1000})},
                 {"DataAspectRatio", Value::row({1, 1, 1})}});
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(0, 1000);
  const char* colours[] = {"r", "b", "k"};
  d.lines.reserve(count);
  for (int i = 0; i < count; ++i) {
    std::vector<double> x(5), y(5);
    for (int k = 0; k < 5; ++k) {
      x[k] = coord(rng);
      y[k] = coord(rng);
    }
    std::string tag = "L";
    tag += std::to_string(i % 100);
    d.lines.push_back(create(Type::Line, d.ax,
                             {{"XData", Value::row(std::move(x))},
                              {"YData", Value::row(std::move(y))},
                              {"Tag", tag},
                              {"UserData", static_cast<double>(i % 10)},
                              {"Color", colours[i % 3]}}));
  }
}

// One drawing shared by the read-only benchmarks.
Drawing& shared() {
  static ScopedWorld world;
  static Drawing d = [] {
    Drawing out;
    fill(out, kLines, 42);
    return out;
  }();
  return d;
}

void BM_CreateLines(benchmark::State& state) {
  for (auto _ : state) {
    ScopedWorld world;
    Drawing d;
    fill(d, static_cast<int>(state.range(0)), 42);
    benchmark::DoNotOptimize(d.lines.back());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreateLines)->Arg(kLines)->Unit(benchmark::kMillisecond);

void BM_FindobjByTag(benchmark::State& state) {
  Drawing& d = shared();
  for (auto _ : state) benchmark::DoNotOptimize(findobj(d.ax, Query().tag("L7")));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FindobjByTag)->Unit(benchmark::kMillisecond);

void BM_FindobjByUserData(benchmark::State& state) {
  Drawing& d = shared();
  for (auto _ : state) benchmark::DoNotOptimize(findobj(d.ax, Query().where("UserData", 3.0)));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FindobjByUserData)->Unit(benchmark::kMillisecond);

void BM_FindobjByColour(benchmark::State& state) {
  Drawing& d = shared();
  for (auto _ : state)
    benchmark::DoNotOptimize(findobj(d.ax, Query().type(Type::Line).where("Color", "r")));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FindobjByColour)->Unit(benchmark::kMillisecond);

void BM_SetColourByName(benchmark::State& state) {
  Drawing& d = shared();
  std::size_t i = 0;
  const Value red = Value::row({1, 0, 0}), blue = Value::row({0, 0, 1});
  for (auto _ : state) {
    set(d.lines[i % d.lines.size()], "Color", (i & 1) ? red : blue);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetColourByName);

void BM_GetXDataByName(benchmark::State& state) {
  Drawing& d = shared();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(get(d.lines[i++ % d.lines.size()], "xdata"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetXDataByName);

void BM_GetXDataTyped(benchmark::State& state) {
  Drawing& d = shared();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(xdataOf(d.lines[i++ % d.lines.size()]).data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetXDataTyped);

std::filesystem::path benchFile() {
  return std::filesystem::temp_directory_path() /
         ("calvian-graphics-bench-" + std::to_string(::getpid()) + ".tmt");
}

void BM_HgSave(benchmark::State& state) {
  Drawing& d = shared();
  const auto file = benchFile();
  for (auto _ : state) hgsave(d.fig, file);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_HgSave)->Unit(benchmark::kMillisecond);

void BM_HgLoad(benchmark::State& state) {
  Drawing& d = shared();
  const auto file = benchFile();
  hgsave(d.fig, file);
  for (auto _ : state) {
    const Handle f = hgload(file);
    state.PauseTiming();
    deleteObject(f);
    state.ResumeTiming();
  }
  std::filesystem::remove(file);
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_HgLoad)->Unit(benchmark::kMillisecond);

void BM_DeleteDrawing(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ScopedWorld world;
    Drawing d;
    fill(d, kLines, 7);
    state.ResumeTiming();
    deleteObject(d.fig);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DeleteDrawing)->Unit(benchmark::kMillisecond);

// The chosen points of a survey shown as red circles and given back their own look, as the data
// choice does; the points are made in one batch with `look` shared, from the seed `seed`.
void highlightAndRestore(benchmark::State& state, PropList look, unsigned seed) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ScopedWorld world;
  const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, fig, {});
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(0, 1000);
  std::vector<double> xyz(3 * n);
  for (double& v : xyz) v = coord(rng);
  const Handles points = createMany(Type::Line, ax, look, {"XData", "YData", "ZData"}, n,
                                    [&](std::size_t i, NewObject& o) {
                                      o.values[0] = Value(482311.0 + xyz[3 * i]);
                                      o.values[1] = Value(4390122.0 + xyz[3 * i + 1]);
                                      o.values[2] = Value(xyz[3 * i + 2] / 10);
                                    });
  for (auto _ : state) {
    {
      ChangeBatch batch;
      setMany(points,
              {{"Marker", "o"}, {"MarkerFaceColor", Value::row({1, 0, 0})}, {"MarkerSize", 2.0}});
    }
    ChangeBatch batch;
    setMany(points, {{"Marker", "+"}, {"MarkerSize", 3.0}, {"MarkerFaceColor", "none"}});
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// Points of an import, kept as rows; the argument is the number of points.
void BM_HighlightAndRestorePoints(benchmark::State& state) {
  highlightAndRestore(state,
                      {{"Marker", "+"}, {"MarkerSize", 3.0}, {"Color", Value::row({0, 0, 0})}}, 11);
}
BENCHMARK(BM_HighlightAndRestorePoints)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Points made shown, which a batch makes whole objects one by one, sharing their look: each gives
// the look up and takes the changed values as its own on the first highlight, as set() does.
void BM_HighlightAndRestoreWholePoints(benchmark::State& state) {
  highlightAndRestore(
      state,
      {{"Marker", "+"}, {"MarkerSize", 3.0}, {"Color", Value::row({0, 0, 0})}, {"Visible", "on"}},
      13);
}
BENCHMARK(BM_HighlightAndRestoreWholePoints)->Arg(100000)->Unit(benchmark::kMillisecond);

// The coordinates of a survey's points, from a seed.
struct SurveyPoints {
  std::vector<double> x, y, z;
};

SurveyPoints surveyPoints(std::size_t n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> coord(0, 1000);
  SurveyPoints s{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
  for (std::size_t i = 0; i < n; ++i)
    s.x[i] = 482311.0 + coord(rng), s.y[i] = 4390122.0 + coord(rng), s.z[i] = coord(rng) / 10;
  return s;
}

// The points of an import made in one batch: x, y and z of each, its layer number as UserData and
// a tag of its own ("<id>: <layer>"), the look shared.
Handles importPoints(Handle ax, const SurveyPoints& s) {
  static const std::string layers[] = {"TERRAIN", "ROAD EDGE", "WALL", "TREE"};
  CreationBatch batch;
  return createMany(
      Type::Line, ax, {{"Marker", "+"}, {"MarkerSize", 3.0}, {"Color", Value::row({0, 0, 0})}},
      {"XData", "YData", "ZData", "UserData"}, s.x.size(), [&](std::size_t i, NewObject& o) {
        o.values[0] = Value(s.x[i]);
        o.values[1] = Value(s.y[i]);
        o.values[2] = Value(s.z[i]);
        o.values[3] = Value(double(i % 4 + 1));
        const std::string id = std::to_string(i + 1);
        o.tag.assign({id, ": ", layers[i % 4]});
      });
}

void BM_CreatePointBatch(benchmark::State& state) {
  const SurveyPoints s = surveyPoints(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<ScopedWorld>();
    const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    const Handle ax = create(Type::Axes, fig, {});
    state.ResumeTiming();
    const Handles made = importPoints(ax, s);
    benchmark::DoNotOptimize(made.data());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CreatePointBatch)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bytes the process holds from the allocator: jemalloc's count where the program's
// allocator is linked in, else the C library's.
double allocatedBytes() {
  using Control = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
  static const auto control = reinterpret_cast<Control>(::dlsym(RTLD_DEFAULT, "mallctl"));
  if (control) {
    std::uint64_t epoch = 1;
    std::size_t size = sizeof epoch;
    control("epoch", &epoch, &size, &epoch, size);
    std::size_t allocated = 0;
    size = sizeof allocated;
    if (control("stats.allocated", &allocated, &size, nullptr, 0) == 0)
      return static_cast<double>(allocated);
  }
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// A saved survey (the points of BM_CreatePointBatch, a tenth of them shown apart as the data
// choice shows them) opened again; held_MB is what the opened plan holds.
void BM_HgLoadPoints(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ScopedWorld world;
  const auto file = benchFile();
  {
    const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    const Handle ax = create(Type::Axes, fig, {});
    const Handles points = importPoints(ax, surveyPoints(n));
    setMany(Handles(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(n / 10)),
            {{"Marker", "o"}, {"MarkerFaceColor", Value::row({1, 0, 0})}, {"MarkerSize", 2.0}});
    hgsave(fig, file);
    deleteObject(fig);
  }
  double held = 0;
  for (auto _ : state) {
    const double before = allocatedBytes();
    const Handle f = hgload(file);
    state.PauseTiming();
    held = allocatedBytes() - before;
    deleteObject(f);
    state.ResumeTiming();
  }
  std::filesystem::remove(file);
  state.counters["held_MB"] = held / (1 << 20);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HgLoadPoints)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A plan as a surveyor leaves it: the import's million points (a tenth shown apart as chosen), the
// contour lines of a terrain model (20 000 polylines of 10 to 60 vertices at irregular heights)
// with a label on each of half of them (10 000, rotated along the line), and 90 000 labels of
// points (their height, blue, tagged with the point's name). With the argument 1, a plan drawn by
// hand instead: 20 000 points each followed by its label, as pressing and typing leave them.
void makePlan(Handle ax, bool byHand) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> unit(0, 1);
  if (byHand) {
    for (int i = 0; i < 20000; ++i) {
      const double x = 482311.0 + 1000 * unit(rng), y = 4390122.0 + 1000 * unit(rng);
      create(Type::Line, ax,
             {{"XData", Value(x)},
              {"YData", Value(y)},
              {"ZData", Value(0.0)},
              {"Color", Value::row({0, 0, 0})},
              {"Marker", "+"},
              {"MarkerSize", Value(3.0)},
              {"UserData", Value(double(i % 3 + 1))}});
      create(Type::Text, ax,
             {{"Position", Value::row({x + 0.4, y})},
              {"String", "P" + std::to_string(i)},
              {"Color", Value::row({0, 0, 1})},
              {"Clipping", "on"},
              {"UserData", Value(double(i % 3 + 1))}});
    }
    return;
  }
  const SurveyPoints s = surveyPoints(1000000);
  const Handles points = importPoints(ax, s);
  setMany(Handles(points.begin(), points.begin() + 100000),
          {{"Marker", "o"}, {"MarkerFaceColor", Value::row({1, 0, 0})}, {"MarkerSize", 2.0}});
  for (int i = 0; i < 20000; ++i) {
    const auto n = static_cast<std::size_t>(10 + 50 * unit(rng));
    std::vector<double> x(n), y(n), z(n, 20.0 + 0.5 * (i % 160));
    double ax0 = 482311.0 + 1000 * unit(rng), ay0 = 4390122.0 + 1000 * unit(rng);
    for (std::size_t k = 0; k < n; ++k) {
      ax0 += 2.0 + unit(rng);
      ay0 += 3.0 * (unit(rng) - 0.5);
      x[k] = ax0;
      y[k] = ay0;
    }
    const double lx = x[n / 2], ly = y[n / 2], lz = z[0];
    create(Type::Line, ax,
           {{"XData", Value::row(std::move(x))},
            {"YData", Value::row(std::move(y))},
            {"ZData", Value::row(std::move(z))},
            {"Color", i % 5 == 0 ? Value::row({0.6, 0.3, 0}) : Value::row({0.8, 0.6, 0.4})},
            {"LineWidth", Value(i % 5 == 0 ? 1.0 : 0.5)},
            {"UserData", Value(2.0)}});
    if (i % 2 == 0)
      create(Type::Text, ax,
             {{"Position", Value::row({lx, ly, lz})},
              {"String", std::to_string(20.0 + 0.5 * (i % 160)).substr(0, 5)},
              {"Rotation", Value(360 * unit(rng))},
              {"VerticalAlignment", "middle"},
              {"HorizontalAlignment", "center"},
              {"Clipping", "on"},
              {"Color", Value::row({0.6, 0.3, 0})},
              {"FontSize", Value(8.0)}});
  }
  for (std::size_t i = 0; i < 90000; ++i) {
    const std::size_t p = i * 11;
    const Handle label = create(Type::Text, ax,
                                {{"Position", Value::row({s.x[p] + 0.35, s.y[p]})},
                                 {"String", std::to_string(s.z[p]).substr(0, 6)},
                                 {"Visible", "on"},
                                 {"Tag", std::to_string(p + 1)},
                                 {"Color", Value::row({0, 0, 1})},
                                 {"Clipping", "on"},
                                 {"UserData", Value(double(p % 4 + 1))}});
    setappdata(label, "pointLabel", Value(std::to_string(p + 1)));
  }
}

// The plan of makePlan opened again; held_MB is what the opened plan holds. The plan is made and
// saved first, unless CALVIAN_PLAN_FILE names a file that exists (made there when missing): then
// the peak memory of the process is that of opening it, comparable from build to build.
void BM_HgLoadPlan(benchmark::State& state) {
  ScopedWorld scope;
  const char* given = std::getenv("CALVIAN_PLAN_FILE");
  const std::filesystem::path file =
      given ? std::filesystem::path(std::string(given) + (state.range(0) ? "-by-hand" : ""))
            : benchFile();
  if (!std::filesystem::exists(file)) {
    const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    makePlan(create(Type::Axes, fig, {}), state.range(0) != 0);
    hgsave(fig, file);
    deleteObject(fig);
  }
  double held = 0;
  std::size_t objects = 0;
  for (auto _ : state) {
    const double before = allocatedBytes();
    const Handle f = hgload(file);
    state.PauseTiming();
    held = allocatedBytes() - before;
    objects = world().liveCount();
    deleteObject(f);
    state.ResumeTiming();
  }
  if (!given) std::filesystem::remove(file);
  state.counters["held_MB"] = held / (1 << 20);
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_HgLoadPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The resident size of the process, in bytes.
double residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE))
                   : 0;
}

// The first move of one point of a survey after a reader took hold of the table of points as it
// is (as a choice of terrain data or a redraw holds it): the time of the move, and what the
// process holds (grown_MB, from the allocator) and keeps resident (resident_MB) more after it.
void BM_FirstMoveAfterHold(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ScopedWorld world;
  const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
  const Handle ax = create(Type::Axes, fig, {});
  const SurveyPoints s = surveyPoints(n);
  const Handles points = importPoints(ax, s);
  std::mt19937 rng(11);
  double grown = 0, resident = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HeldTable held;
    forEachObject(Handles{points[n / 2]}, [&](const ShownObject& o) { held = o.holdTable(); });
    const std::size_t i = rng() % n;
    const PropList moved = {{"XData", Value(s.x[i] + 0.37)}, {"YData", Value(s.y[i] - 0.21)}};
    const double before = allocatedBytes(), residentBefore = residentBytes();
    state.ResumeTiming();
    set(points[i], moved);
    state.PauseTiming();
    grown += allocatedBytes() - before;
    resident += residentBytes() - residentBefore;
    held.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["grown_MB"] = grown / runs / (1 << 20);
  state.counters["resident_MB"] = resident / runs / (1 << 20);
}
BENCHMARK(BM_FirstMoveAfterHold)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(20);

// What a changed row of a survey costs: each of n imported points given a value its row cannot
// hold (a callback), which its row's record takes, against the same value given to n points
// made one by one, which hold it among their own values. Counters: the bytes the allocator holds
// more per changed point, and the records made.
void BM_ChangedRowRecord(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  double rowBytes = 0, wholeBytes = 0, records = 0;
  for (auto _ : state) {
    ScopedWorld scope;
    const Handle fig = create(Type::Figure, kRoot, {{"Visible", "off"}});
    const Handle ax = create(Type::Axes, fig, {});
    const SurveyPoints s = surveyPoints(n);
    const Handles rows = importPoints(ax, s);
    Handles whole;
    {
      CreationBatch batch;
      for (std::size_t i = 0; i < n; ++i)
        whole.push_back(create(Type::Line, ax,
                               {{"XData", Value(s.x[i])},
                                {"YData", Value(s.y[i])},
                                {"ZData", Value(s.z[i])},
                                {"LineStyle", "none"},
                                {"Marker", "+"}}));
    }
    double before = allocatedBytes();
    for (Handle h : rows) set(h, "ButtonDownFcn", "marcar");
    rowBytes += allocatedBytes() - before;
    records += static_cast<double>(world().rowRecords());
    before = allocatedBytes();
    for (Handle h : whole) set(h, "ButtonDownFcn", "marcar");
    wholeBytes += allocatedBytes() - before;
  }
  const double runs = static_cast<double>(state.iterations()) * static_cast<double>(n);
  state.counters["row_B"] = rowBytes / runs;
  state.counters["whole_B"] = wholeBytes / runs;
  state.counters["records"] = records / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChangedRowRecord)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
