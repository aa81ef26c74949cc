// The four operations on (a) two star-shaped rings of 10 000 vertices each and (b) pairs of sets
// of many polygons (tests/polygon/parcel_sets.h): two parcel maps of 1 000 parcels, two sets of
// 1 000 squares with holes, a parcel map against four road corridors; by the polygon library (in
// one pass, and pair of polygons by pair) and, on the same input, by Clipper.
//
//   polygon_bench --dump-sets=DIR   writes the sets to DIR (one polygon a line, rings split by
//                                   " | ") for bench/polygon/compare_sets.py to give to GEOS.
//   polygon_bench --cold=FAMILY:OPERATION:LIBRARY
//                                   times one operation on fresh memory, the first call of the
//                                   process (LIBRARY Ours, Pairwise or Clipper), for
//                                   compare_sets.py --cold.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>

#include "parcel_sets.h"
#include "polygon/polybool.h"

#ifdef CALVIAN_BENCH_WITH_CLIPPER
#include <clipper.hpp>
#endif

namespace calvian::polygon {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A wavy ring around (cx, cy) at survey coordinates: radius 100 m with a 15 % wave of `waves`
// periods and 0.3 % noise, counter-clockwise, closed.
Contour wavyRing(std::uint64_t seed, double cx, double cy, std::size_t n, int waves, double phase) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  Contour c;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = 2 * kPi * static_cast<double>(k) / static_cast<double>(n);
    const double r = 100.0 * (1 + 0.15 * std::sin(waves * t + phase) + 0.003 * noise(rng));
    appendVertex(c, cx + r * std::cos(t), cy + r * std::sin(t));
  }
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

using test::holedGrid;

const PolygonSet& largeA() {
  static const PolygonSet s{wavyRing(1, 500000, 4600000, 10000, 9, 0.0)};
  return s;
}
const PolygonSet& largeB() {
  static const PolygonSet s{wavyRing(2, 500030, 4600020, 10000, 7, 1.0)};
  return s;
}
// The pairs of sets of many polygons, by name: the three families at 1 000 polygons a set, and
// smaller and larger sets of them (a few parcels, a few parcels beside a road, 10 and 100 holed
// squares, and 10 000).
struct Family {
  const char* name;
  test::SetPair (*make)();
};

const std::vector<Family>& families() {
  static const std::vector<Family> f{
      {"GridParcels", [] { return test::gridParcelSets(1, 40, 25); }},
      {"HoledGrid", [] { return test::holedSquareSets(40, 25); }},
      {"Corridors", [] { return test::parcelsAndCorridors(3, 40, 25, 4); }},
      {"GridParcels12", [] { return test::gridParcelSets(1, 4, 3); }},
      {"Corridors20", [] { return test::parcelsAndCorridors(3, 5, 4, 1); }},
      {"HoledGrid10", [] { return test::holedSquareSets(5, 2); }},
      {"HoledGrid100", [] { return test::holedSquareSets(10, 10); }},
      {"HoledGrid10000", [] { return test::holedSquareSets(100, 100); }},
  };
  return f;
}

// The sets of a family, made on first use.
const test::SetPair& setsOf(const Family& f) {
  static std::map<std::string, test::SetPair> made;
  auto it = made.find(f.name);
  if (it == made.end()) it = made.emplace(f.name, f.make()).first;
  return it->second;
}

// Area enclosed by a polygon (outer ring, NaN, holes), relative to its first vertex.
double polygonArea(const Contour& p) {
  double total = 0, ring = 0;
  bool outer = true;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= p.size(); ++i) {
    if (i == p.size() || std::isnan(p.x[i])) {
      total += outer ? std::fabs(ring) / 2 : -std::fabs(ring) / 2;
      outer = false;
      ring = 0;
      first = i + 1;
      continue;
    }
    const std::size_t j = (i + 1 == p.size() || std::isnan(p.x[i + 1])) ? first : i + 1;
    ring += (p.x[i] - p.x[first]) * (p.y[j] - p.y[first]) -
            (p.x[j] - p.x[first]) * (p.y[i] - p.y[first]);
  }
  return total;
}

void runOurs(benchmark::State& state, BooleanOp op, const PolygonSet& a, const PolygonSet& b,
             bool pairwise = false) {
  PolygonSet r;
  for (auto _ : state) {
    r = pairwise ? pairwiseOperation(op, a, b) : booleanOperation(op, a, b);
    benchmark::DoNotOptimize(r.data());
  }
  double area = 0;
  for (const Contour& p : r) area += polygonArea(p);
  state.counters["polygons"] = static_cast<double>(r.size());
  state.counters["area_m2"] = area;
}

void BM_Ours_LargeRings_Intersection(benchmark::State& s) {
  runOurs(s, BooleanOp::Intersection, largeA(), largeB());
}
void BM_Ours_LargeRings_Union(benchmark::State& s) {
  runOurs(s, BooleanOp::Union, largeA(), largeB());
}
void BM_Ours_LargeRings_Difference(benchmark::State& s) {
  runOurs(s, BooleanOp::Subtraction, largeA(), largeB());
}
void BM_Ours_LargeRings_ExclusiveOr(benchmark::State& s) {
  runOurs(s, BooleanOp::ExclusiveOr, largeA(), largeB());
}
// The union of two grids of 10 x 10, 40 x 25 and 100 x 100 holed squares (100, 1 000 and
// 10 000 squares in each set), to see how the cost grows with the number of polygons.
// bench/polygon/compare_union.py times other libraries on the same sets.
void BM_Ours_HoledGrid_UnionGrowth(benchmark::State& s) {
  const int nx = static_cast<int>(s.range(0)), ny = static_cast<int>(s.range(1));
  runOurs(s, BooleanOp::Union, holedGrid(0, 0, 0.0, nx, ny), holedGrid(4.5, 3.0, 0.17, nx, ny));
}

#ifdef CALVIAN_BENCH_WITH_CLIPPER
// Clipper works on integers: millimetres relative to the middle of the data.
ClipperLib::Paths toPaths(const PolygonSet& set) {
  ClipperLib::Paths paths;
  for (const Contour& p : set) {
    paths.emplace_back();
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (std::isnan(p.x[i])) {
        paths.emplace_back();
        continue;
      }
      paths.back().emplace_back(std::llround((p.x[i] - 500000) * 1000),
                                std::llround((p.y[i] - 4600000) * 1000));
    }
  }
  return paths;
}

void runClipper(benchmark::State& state, ClipperLib::ClipType op, const PolygonSet& a,
                const PolygonSet& b) {
  const ClipperLib::Paths pa = toPaths(a), pb = toPaths(b);
  ClipperLib::Paths out;
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(pa, ClipperLib::ptSubject, true);
    clipper.AddPaths(pb, ClipperLib::ptClip, true);
    out.clear();
    clipper.Execute(op, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    benchmark::DoNotOptimize(out.data());
  }
  double area = 0;  // holes run the other way and count negative
  for (const ClipperLib::Path& path : out) area += ClipperLib::Area(path);
  state.counters["rings"] = static_cast<double>(out.size());
  state.counters["area_m2"] = area / 1e6;
}

ClipperLib::ClipType clipperOp(BooleanOp op) {
  return op == BooleanOp::Intersection  ? ClipperLib::ctIntersection
         : op == BooleanOp::Union       ? ClipperLib::ctUnion
         : op == BooleanOp::Subtraction ? ClipperLib::ctDifference
                                        : ClipperLib::ctXor;
}

void BM_Clipper_LargeRings_Intersection(benchmark::State& s) {
  runClipper(s, ClipperLib::ctIntersection, largeA(), largeB());
}
void BM_Clipper_LargeRings_Union(benchmark::State& s) {
  runClipper(s, ClipperLib::ctUnion, largeA(), largeB());
}
void BM_Clipper_LargeRings_Difference(benchmark::State& s) {
  runClipper(s, ClipperLib::ctDifference, largeA(), largeB());
}
void BM_Clipper_LargeRings_ExclusiveOr(benchmark::State& s) {
  runClipper(s, ClipperLib::ctXor, largeA(), largeB());
}
void BM_Clipper_HoledGrid_UnionGrowth(benchmark::State& s) {
  const int nx = static_cast<int>(s.range(0)), ny = static_cast<int>(s.range(1));
  runClipper(s, ClipperLib::ctUnion, holedGrid(0, 0, 0.0, nx, ny),
             holedGrid(4.5, 3.0, 0.17, nx, ny));
}
#endif

}  // namespace

BENCHMARK(BM_Ours_LargeRings_Intersection)->Unit(benchmark::kMillisecond);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
BENCHMARK(BM_Clipper_LargeRings_Intersection)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Ours_LargeRings_Union)->Unit(benchmark::kMillisecond);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
BENCHMARK(BM_Clipper_LargeRings_Union)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Ours_LargeRings_Difference)->Unit(benchmark::kMillisecond);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
BENCHMARK(BM_Clipper_LargeRings_Difference)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Ours_LargeRings_ExclusiveOr)->Unit(benchmark::kMillisecond);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
BENCHMARK(BM_Clipper_LargeRings_ExclusiveOr)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Ours_HoledGrid_UnionGrowth)
    ->Args({10, 10})
    ->Args({40, 25})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
BENCHMARK(BM_Clipper_HoledGrid_UnionGrowth)
    ->Args({10, 10})
    ->Args({40, 25})
    ->Args({100, 100})
    ->Unit(benchmark::kMillisecond);
#endif

namespace {

// Writes every set of the families to `dir`, one polygon a line, its rings split by " | ".
bool dumpSets(const std::string& dir) {
  for (const Family& f : families()) {
    for (int k = 0; k < 2; ++k) {
      const std::string path = dir + "/" + f.name + (k == 0 ? "_a.txt" : "_b.txt");
      std::FILE* out = std::fopen(path.c_str(), "w");
      if (out == nullptr) return false;
      for (const Contour& p : k == 0 ? setsOf(f).a : setsOf(f).b) {
        for (std::size_t i = 0; i < p.size(); ++i) {
          if (std::isnan(p.x[i])) {
            std::fputs(" |", out);
            continue;
          }
          std::fprintf(out, " %.17g %.17g", p.x[i], p.y[i]);
        }
        std::fputc('\n', out);
      }
      std::fclose(out);
    }
  }
  return true;
}

void registerFamilies() {
  const std::pair<const char*, BooleanOp> ops[] = {{"Intersection", BooleanOp::Intersection},
                                                   {"Union", BooleanOp::Union},
                                                   {"Difference", BooleanOp::Subtraction},
                                                   {"ExclusiveOr", BooleanOp::ExclusiveOr}};
  for (const Family& f : families()) {
    for (const auto& [opName, op] : ops) {
      const std::string tail = std::string("_") + f.name + "_" + opName;
      const Family* fam = &f;
      const BooleanOp o = op;
      benchmark::RegisterBenchmark(("BM_Ours" + tail).c_str(), [=](benchmark::State& s) {
        runOurs(s, o, setsOf(*fam).a, setsOf(*fam).b);
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_Pairwise" + tail).c_str(), [=](benchmark::State& s) {
        runOurs(s, o, setsOf(*fam).a, setsOf(*fam).b, true);
      })->Unit(benchmark::kMillisecond);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
      const ClipperLib::ClipType c = clipperOp(op);
      benchmark::RegisterBenchmark(("BM_Clipper" + tail).c_str(), [=](benchmark::State& s) {
        runClipper(s, c, setsOf(*fam).a, setsOf(*fam).b);
      })->Unit(benchmark::kMillisecond);
#endif
    }
  }
}

// One operation timed on fresh memory: the first call in this process, after the sets are made
// (and, for Clipper, turned into its paths). Prints {"ms": .., "area": .., "faults": ..}, the
// faults being the pages first touched during the operation; false when the family,
// the operation or the library is unknown.
bool coldRun(const std::string& family, const std::string& opName, const std::string& lib) {
  const Family* fam = nullptr;
  for (const Family& f : families()) {
    if (family == f.name) fam = &f;
  }
  const std::pair<const char*, BooleanOp> ops[] = {{"Intersection", BooleanOp::Intersection},
                                                   {"Union", BooleanOp::Union},
                                                   {"Difference", BooleanOp::Subtraction},
                                                   {"ExclusiveOr", BooleanOp::ExclusiveOr}};
  const BooleanOp* op = nullptr;
  for (const auto& [name, o] : ops) {
    if (opName == name) op = &o;
  }
  if (fam == nullptr || op == nullptr) return false;
  const test::SetPair sets = fam->make();
  // The thread's CPU time, its page faults' included: on a loaded machine the wall clock would
  // count other processes' turns on the core too.
  struct Clock {
    using time_point = double;
    static double now() {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
  };
  // The pages first written during the operation (code pages read in for the first time too).
  const auto faults = [] {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return static_cast<long>(u.ru_minflt + u.ru_majflt);
  };
  long faults0 = 0;
  double ms = 0, area = 0;
  if (lib == "Ours" || lib == "Pairwise") {
    faults0 = faults();
    const Clock::time_point t0 = Clock::now();
    const PolygonSet r = lib == "Ours" ? booleanOperation(*op, sets.a, sets.b)
                                       : pairwiseOperation(*op, sets.a, sets.b);
    ms = Clock::now() - t0;
    for (const Contour& p : r) area += polygonArea(p);
#ifdef CALVIAN_BENCH_WITH_CLIPPER
  } else if (lib == "Clipper") {
    const ClipperLib::Paths pa = toPaths(sets.a), pb = toPaths(sets.b);
    ClipperLib::Paths out;
    faults0 = faults();
    const Clock::time_point t0 = Clock::now();
    ClipperLib::Clipper clipper;
    clipper.AddPaths(pa, ClipperLib::ptSubject, true);
    clipper.AddPaths(pb, ClipperLib::ptClip, true);
    clipper.Execute(clipperOp(*op), out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ms = Clock::now() - t0;
    for (const ClipperLib::Path& path : out) area += ClipperLib::Area(path) / 1e6;
#endif
  } else {
    return false;
  }
  const long faulted = faults() - faults0;
  std::printf("{\"ms\": %.6f, \"area\": %.10f, \"faults\": %ld}\n", ms, area, faulted);
  return true;
}

}  // namespace
}  // namespace calvian::polygon

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    if (arg.rfind("--dump-sets=", 0) == 0) {
      return calvian::polygon::dumpSets(arg.substr(12)) ? 0 : 1;
    }
    // --cold=FAMILY:OPERATION:LIBRARY (Ours, Pairwise, Clipper)
    if (arg.rfind("--cold=", 0) == 0) {
      const std::string asked = arg.substr(7);
      const std::size_t c1 = asked.find(':'), c2 = asked.rfind(':');
      if (c1 == std::string::npos || c1 == c2) return 2;
      return calvian::polygon::coldRun(asked.substr(0, c1), asked.substr(c1 + 1, c2 - c1 - 1),
                                       asked.substr(c2 + 1))
                 ? 0
                 : 2;
    }
  }
  calvian::polygon::registerFamilies();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
