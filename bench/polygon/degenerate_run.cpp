// The long run of the generators of polygon pairs (tests/polygon/drawn_pairs.h): parcels of grid
// cells at survey coordinates in every kind of contact (separate, along part of an edge, at a
// vertex, a T, overlapping, inside a hole), needles, T-junctions, rings from rounded hole
// vertices, split parcels, rings cut at rounded points, slivers, nearly parallel bars, and the
// near-coincident kinds (shared slanted edges, vertices rounded onto edges, turned grids,
// shifted copies, jittered sets), at survey coordinates and at the origin, every ring drawn again
// in either direction, with extra and repeated vertices, from any start vertex, closed or open;
// every pair under the four operations. Each result's area is compared with the exact one
// (within 1e-9 of the operands' area) and each of its rings must be valid; an exception is a
// fault too. Every pair goes besides through the one pass over all edges (set_sweep.h), which
// the entry keeps for sets of many polygons, wherever the pass takes it: its faults are counted
// by kind apart ("one pass, ..."), and where it declines, why ("declined, ..."). Then pairs of
// sets of many polygons (tests/polygon/parcel_sets.h: two parcel maps, a parcel map and road
// corridors, holed squares against holed squares shifted and turned) of seeded sizes go through
// the entry and the pass alike.
//
//   polygon_degenerate_run [pairs (default 100000)] [threads (default 3)] [first seed]
//                          [pairs of sets (default 400)]
//
// Prints the count of pairs and operations, the faults by kind and by how the rings were drawn,
// and the first faults; exits 1 on a fault.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drawn_pairs.h"
#include "exact_reference.h"
#include "parcel_sets.h"
#include "polygon/polybool.h"
#include "polygon/set_sweep.h"

int main(int argc, char** argv) {
  using namespace calvian::polygon;
  const long long pairs = argc > 1 ? std::atoll(argv[1]) : 100000;
  const int threads = argc > 2 ? std::atoi(argv[2]) : 3;
  const unsigned long long firstSeed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  const long long setPairs = argc > 4 ? std::atoll(argv[4]) : 400;
  constexpr BooleanOp kOps[] = {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                                BooleanOp::ExclusiveOr};
  const int kinds = test::DrawnPairs::kindCount();
  // One seed gives one pair of every kind at each of the two places.
  const long long seeds = (pairs + 2 * kinds - 1) / (2 * kinds);
  std::atomic<long long> next{0}, nextSets{0};
  std::mutex lock;
  struct Tally {
    long long operations = 0, faults = 0;
  };
  std::map<std::string, Tally> byKind, byTrait, byOperation;
  std::vector<std::string> first;
  auto work = [&] {
    std::map<std::string, Tally> kindHere, traitHere, operationHere;
    std::vector<std::string> firstHere;
    for (long long s; (s = next++) < seeds;) {
      const unsigned long long seed = firstSeed + static_cast<unsigned long long>(s);
      for (auto [bx, by] : {std::pair{431287.61, 4472183.27}, std::pair{0.0, 0.0}}) {
        test::DrawnPairs make(seed * 0x9E3779B97F4A7C15ULL, bx, by);
        const std::string where = bx == 0 ? "origin, " : "survey, ";
        for (int kind = 0; kind < kinds; ++kind) {
          const test::DrawnCase c = make.make(kind);
          std::vector<std::string> traits;
          std::istringstream words(c.traits);
          for (std::string w; words >> w;) traits.push_back(w);
          if (traits.empty()) traits.push_back("as made");
          for (BooleanOp op : kOps) {
            bool taken = false;
            SweepDecline declined = SweepDecline::None;
            const std::string g = test::sweptFault(op, c.a, c.b, taken, &declined);
            if (!taken) {
              ++kindHere[std::string("declined, ") + declineName(declined) + ", " + where + c.kind]
                    .operations;
            }
            if (taken) {
              Tally& t = kindHere["one pass, " + where + c.kind];
              ++t.operations;
              if (!g.empty()) {
                ++t.faults;
                if (firstHere.size() < 20) {
                  firstHere.push_back("seed " + std::to_string(seed) + ", one pass, " + where +
                                      c.kind + " (" + c.traits + "), " + test::operationName(op) +
                                      ": " + g);
                }
              }
            }
            const std::string f = test::resultFault(op, c.a, c.b);
            const int fault = f.empty() ? 0 : 1;
            for (Tally* t : {&kindHere[where + c.kind], &operationHere[test::operationName(op)]}) {
              ++t->operations;
              t->faults += fault;
            }
            for (const std::string& w : traits) {
              ++traitHere[w].operations;
              traitHere[w].faults += fault;
            }
            if (fault != 0 && firstHere.size() < 20) {
              firstHere.push_back("seed " + std::to_string(seed) + ", " + where + c.kind + " (" +
                                  c.traits + "), " + test::operationName(op) + ": " + f);
            }
          }
        }
      }
    }
    // Pairs of sets of many polygons, each through the entry and the pass.
    for (long long s; (s = nextSets++) < setPairs;) {
      const unsigned long long seed = firstSeed + static_cast<unsigned long long>(s);
      std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ULL);
      const int nx = 4 + static_cast<int>(rng() % 12), ny = 4 + static_cast<int>(rng() % 12);
      // Corridors 12 m wide at least 24 m apart (rows are 2.5 m at least), not to overlap.
      const int roadRoom = static_cast<int>(2.5 * ny / 24);
      const int which = static_cast<int>(rng() % 3);
      const bool corridors = roadRoom > 0 && which == 1;
      const bool holed = which == 2;
      // Squares of 8 m 10 m apart: turned by more than 0.29 rad, neighbours would overlap.
      std::uniform_real_distribution<double> shift(0.0, 10.0), turn(0.0, 0.28);
      const double dx = shift(rng), dy = shift(rng), angle = turn(rng);
      const test::SetPair sets =
          holed       ? test::SetPair{test::holedGrid(0, 0, 0, nx, ny),
                                test::holedGrid(dx, dy, angle, nx, ny)}
          : corridors ? test::parcelsAndCorridors(
                            seed, nx, ny, 1 + static_cast<int>(rng() % std::min(3, roadRoom)))
                      : test::gridParcelSets(seed, nx, ny);
      const std::string kind = holed       ? "sets, holed squares"
                               : corridors ? "sets, parcels and corridors"
                                           : "sets, grid parcels";
      for (BooleanOp op : kOps) {
        bool taken = false;
        SweepDecline declined = SweepDecline::None;
        const std::string g = test::sweptFault(op, sets.a, sets.b, taken, &declined);
        Tally& t = kindHere["one pass, " + kind];
        ++t.operations;
        if (!taken || !g.empty()) {
          ++t.faults;
          if (firstHere.size() < 20) {
            firstHere.push_back("set seed " + std::to_string(seed) + ", one pass, " + kind + " " +
                                std::to_string(nx) + " x " + std::to_string(ny) + ", " +
                                test::operationName(op) + ": " +
                                (taken ? g : std::string("declined, ") + declineName(declined)));
          }
        }
        const std::string f = test::resultFault(op, sets.a, sets.b);
        Tally& e = kindHere[kind];
        ++e.operations;
        if (!f.empty()) {
          ++e.faults;
          ++operationHere[test::operationName(op)].faults;
          if (firstHere.size() < 20) {
            firstHere.push_back("set seed " + std::to_string(seed) + ", " + kind + " " +
                                std::to_string(nx) + " x " + std::to_string(ny) + ", " +
                                test::operationName(op) + ": " + f);
          }
        }
        ++operationHere[test::operationName(op)].operations;
      }
    }
    std::lock_guard<std::mutex> g(lock);
    auto merge = [](std::map<std::string, Tally>& into, const std::map<std::string, Tally>& from) {
      for (const auto& [k, t] : from) {
        into[k].operations += t.operations;
        into[k].faults += t.faults;
      }
    };
    merge(byKind, kindHere);
    merge(byTrait, traitHere);
    merge(byOperation, operationHere);
    for (std::string& f : firstHere) {
      if (first.size() < 20) first.push_back(std::move(f));
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  long long operations = 0, faults = 0, swept = 0;
  for (const auto& [kind, t] : byKind) {
    if (kind.rfind("declined, ", 0) == 0) continue;
    if (kind.rfind("one pass, ", 0) == 0) {
      swept += t.operations;
      faults += t.faults;
      continue;
    }
    operations += t.operations, faults += t.faults;
  }
  std::printf(
      "%lld pairs, %lld operations on %lld seeds (%lld of them also in one pass), %lld faults "
      "(%.4f %%)\n",
      operations / 4, operations, seeds, swept, faults,
      operations ? 100.0 * static_cast<double>(faults) / static_cast<double>(operations) : 0.0);
  auto print = [](const char* title, const std::map<std::string, Tally>& tallies) {
    std::printf("%s\n", title);
    for (const auto& [k, t] : tallies) {
      std::printf("  %-48s %8lld of %9lld wrong (%.4f %%)\n", k.c_str(), t.faults, t.operations,
                  100.0 * static_cast<double>(t.faults) / static_cast<double>(t.operations));
    }
  };
  print("by kind:", byKind);
  print("by how the rings are drawn (a pair may be drawn in several ways at once):", byTrait);
  print("by operation:", byOperation);
  for (const std::string& f : first) std::printf("  %s\n", f.c_str());
  return faults == 0 ? 0 : 1;
}
