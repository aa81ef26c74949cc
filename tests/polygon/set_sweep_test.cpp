// Operations on sets of many polygons in one pass over all their edges, against the exact areas
// and against the operations pair of polygons by pair, which stay as the oracle.
#include "polygon/set_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "drawn_pairs.h"
#include "exact_reference.h"
#include "parcel_sets.h"
#include "platform/numeric/parallel_for.h"
#include "polygon/polybool.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

constexpr BooleanOp kOps[] = {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                              BooleanOp::ExclusiveOr};

// What is wrong with the one-pass result of an operation: the pass declining sets it should
// take, an area off the exact one (test::sweptFault) or off the pairwise one.
std::string sweepFault(BooleanOp op, const PolygonSet& a, const PolygonSet& b, bool mustTake) {
  bool taken = false;
  const std::string f = test::sweptFault(op, a, b, taken);
  if (!taken) return mustTake ? "declined" : "";
  if (!f.empty()) return f;
  const double area = test::setArea(*sweptOperation(op, a, b));
  const double pairwise = test::setArea(pairwiseOperation(op, a, b));
  const double scale = 1e-9 * (test::setArea(a) + test::setArea(b));
  if (std::fabs(area - pairwise) > scale) {
    return "area " + std::to_string(area) + ", pairwise " + std::to_string(pairwise);
  }
  return "";
}

// Squares with holes, and small squares touching none of them: in the holes, in the squares
// beside their holes, and between the squares.
test::SetPair squaresWithin() {
  test::SetPair s;
  s.a = test::holedGrid(0.37, 0.21, 0.0, 4, 3);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) {
      const double cx = 500000.37 + 10.0 * i, cy = 4600000.21 + 10.0 * j;
      for (auto [u, v, h] : {std::tuple{0.1 * i, -0.2 * j, 0.8},
                             {3.0, 0.3, 0.45},
                             {5.0, 5.0, 0.5},
                             {-0.2, -3.1, 0.4}}) {
        Contour c;
        for (auto [du, dv] : {std::pair{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}}) {
          appendVertex(c, cx + u + du, cy + v + dv);
        }
        s.b.push_back(c);
      }
    }
  }
  return s;
}

TEST(SetSweep, ParcelMapsHoledSquaresAndCorridorsInOnePass) {
  const struct Family {
    const char* name;
    test::SetPair sets;
  } families[] = {
      {"grid parcels, seed 1", test::gridParcelSets(1, 9, 7)},
      {"grid parcels, seed 2", test::gridParcelSets(2, 7, 9)},
      {"holed squares", test::holedSquareSets(6, 5)},
      {"parcels and corridors", test::parcelsAndCorridors(3, 10, 8, 2)},
      {"squares within squares", squaresWithin()},
      {"squares around squares", {squaresWithin().b, squaresWithin().a}},
  };
  for (const Family& f : families) {
    for (BooleanOp op : kOps) {
      EXPECT_EQ(sweepFault(op, f.sets.a, f.sets.b, true), "")
          << f.name << ", " << test::operationName(op);
    }
  }
}

// The two ways of finding the pairs of edges that may meet (one sweep across x, square cells)
// give the same rings in the same order, or both decline: on the families at sizes where either
// would be chosen and on the drawn pairs in every kind of contact.
TEST(SetSweep, BothWaysOfFindingPairsGiveTheSameRings) {
  std::vector<std::pair<std::string, test::SetPair>> cases = {
      {"a few parcels", test::gridParcelSets(1, 4, 3)},
      {"grid parcels", test::gridParcelSets(2, 9, 7)},
      {"ten holed squares", test::holedSquareSets(5, 2)},
      {"holed squares", test::holedSquareSets(10, 10)},
      {"a few parcels and a road", test::parcelsAndCorridors(3, 5, 4, 1)},
      {"parcels and corridors", test::parcelsAndCorridors(3, 10, 8, 2)},
      {"squares within squares", squaresWithin()},
  };
  for (int seed = 1; seed <= 6; ++seed) {
    test::DrawnPairs make(static_cast<std::uint64_t>(seed) * 7919 + 11, 431287.61, 4472183.27);
    for (int kind = 0; kind < test::DrawnPairs::kindCount(); ++kind) {
      test::DrawnCase c = make.make(kind);
      cases.emplace_back(c.kind + ", seed " + std::to_string(seed), test::SetPair{c.a, c.b});
    }
  }
  int taken = 0;
  for (const auto& [name, sets] : cases) {
    for (BooleanOp op : kOps) {
      std::optional<PolygonSet> byCells, alongX;
      {
        const PairFindingScope how(PairFinding::Cells);
        byCells = sweptOperation(op, sets.a, sets.b);
      }
      {
        const PairFindingScope how(PairFinding::AlongX);
        alongX = sweptOperation(op, sets.a, sets.b);
      }
      EXPECT_EQ(byCells, alongX) << name << ", " << test::operationName(op);
      taken += byCells.has_value() ? 1 : 0;
    }
  }
  EXPECT_GT(taken, 100);
}

// The drawn pairs in every kind of contact, each set taken in one pass where the pass takes it.
TEST(SetSweep, DrawnPairsGiveTheExactAreaInOnePass) {
  std::vector<std::string> faults;
  std::map<std::string, int> taken;
  for (auto [bx, by] : {std::pair{431287.61, 4472183.27}, std::pair{0.0, 0.0}}) {
    for (int seed = 1; seed <= 12; ++seed) {
      test::DrawnPairs make(static_cast<std::uint64_t>(seed) * 7919 + 11, bx, by);
      for (int kind = 0; kind < test::DrawnPairs::kindCount(); ++kind) {
        const test::DrawnCase c = make.make(kind);
        for (BooleanOp op : kOps) {
          if (sweptOperation(op, c.a, c.b)) ++taken[c.kind];
          const std::string f = sweepFault(op, c.a, c.b, false);
          if (!f.empty()) {
            faults.push_back(c.kind + " (" + c.traits + "), seed " + std::to_string(seed) + ", " +
                             test::operationName(op) + ": " + f);
          }
        }
      }
    }
  }
  for (std::size_t k = 0; k < faults.size() && k < 30; ++k) ADD_FAILURE() << faults[k];
  EXPECT_EQ(faults.size(), 0u);
  // The grid kinds meet in every way and are exact: the pass takes them all.
  for (const char* kind : {"grid, along part of an edge", "grid, T", "grid, overlapping",
                           "grid, inside a hole", "grid, along a hole"}) {
    EXPECT_GT(taken[kind], 0) << kind;
  }
}

// Parcel maps of the long run whose exclusive-or the exact reference cannot take (a hole of the
// result touching its outer ring): the area is the exact union's less the exact intersection's.
TEST(SetSweep, ExclusiveOrOfParcelMapsIsTheUnionLessTheIntersection) {
  const struct {
    std::uint64_t seed;
    int nx, ny;
  } rows[] = {{100061, 15, 4}, {100228, 10, 7}, {100496, 6, 9}, {5131, 9, 10},  {5383, 14, 4},
              {5466, 15, 9},   {5534, 14, 5},   {5548, 7, 11},  {90022, 15, 13}};
  for (const auto& r : rows) {
    SCOPED_TRACE("seed " + std::to_string(r.seed));
    const test::SetPair s = test::gridParcelSets(r.seed, r.nx, r.ny);
    const double expected = test::exactArea(BooleanOp::Union, s.a, s.b) -
                            test::exactArea(BooleanOp::Intersection, s.a, s.b);
    const std::optional<PolygonSet> swept = sweptOperation(BooleanOp::ExclusiveOr, s.a, s.b);
    ASSERT_TRUE(swept.has_value());
    const double scale = 1e-9 * (test::setArea(s.a) + test::setArea(s.b));
    EXPECT_NEAR(test::setArea(*swept), expected, scale);
    EXPECT_NEAR(test::setArea(booleanOperation(BooleanOp::ExclusiveOr, s.a, s.b)), expected, scale);
    EXPECT_NEAR(test::setArea(pairwiseOperation(BooleanOp::ExclusiveOr, s.a, s.b)), expected,
                scale);
  }
}

// Polygons of one set that overlap each other are left to the pairwise operations, whose
// results then come back unchanged through the entry.
TEST(SetSweep, OverlappingPolygonsOfOneSetGoPairwise) {
  test::SetPair s = test::gridParcelSets(5, 5, 4);
  s.a.push_back(s.a.front());  // the first parcel twice
  for (BooleanOp op : kOps) {
    EXPECT_FALSE(sweptOperation(op, s.a, s.b).has_value()) << test::operationName(op);
    EXPECT_EQ(booleanOperation(op, s.a, s.b), pairwiseOperation(op, s.a, s.b))
        << test::operationName(op);
  }
}

// Every kind of input the pass declines, named: the entry then gives what the pairwise operations
// give, and for nothing else. The parcel maps are the pass's own; each row spoils one of them.
TEST(SetSweep, DeclinesOnlyTheNamedKindsAndTheEntryThenGoesPairwise) {
  const test::SetPair base = test::gridParcelSets(5, 6, 5);
  auto shiftedBy = [](Contour c, double dx, double dy) {
    for (double& x : c.x) x += dx;
    for (double& y : c.y) y += dy;
    return c;
  };
  struct Row {
    const char* name;
    test::SetPair sets;
    SweepDecline declined;
    bool valid = true;  // whether the pairwise operations take it
  };
  std::vector<Row> rows;
  rows.push_back({"as made", base, SweepDecline::None});
  {
    // One parcel moved 2 nm east: its sides run a hair from its neighbours' (the tolerance at
    // these coordinates is about 4 nm).
    test::SetPair s = base;
    s.a[3] = shiftedBy(s.a[3], 2e-9, 0);
    rows.push_back({"a parcel a hair off its neighbours", s, SweepDecline::NearContact});
  }
  {
    // A triangle whose third corner lies 2 nm from its first side, south of the map: every two
    // of its sides are one after the other on the ring.
    test::SetPair s = base;
    const double x = s.b.front().x.front(), y = s.b.front().y.front() - 40;
    Contour sliver;
    for (auto [px, py] : {std::pair{x, y}, {x + 7.3, y}, {x + 3.1, y + 2e-9}, {x, y}}) {
      appendVertex(sliver, px, py);
    }
    s.b.push_back(sliver);
    rows.push_back({"a triangle a hair high", s, SweepDecline::NearContact});
  }
  {
    test::SetPair s = base;
    s.a.push_back(s.a.front());
    rows.push_back({"a parcel twice in one set", s, SweepDecline::Overlapping});
  }
  {
    // A bow tie over the box of the first parcel of the second set.
    test::SetPair s = base;
    const Contour& p = s.b.front();
    const double x0 = *std::min_element(p.x.begin(), p.x.end());
    const double x1 = *std::max_element(p.x.begin(), p.x.end());
    const double y0 = *std::min_element(p.y.begin(), p.y.end());
    const double y1 = *std::max_element(p.y.begin(), p.y.end());
    Contour bow;
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y1}, {x1, y0}, {x0, y1}, {x0, y0}}) {
      appendVertex(bow, x, y);
    }
    s.b.front() = bow;
    rows.push_back({"a ring crossing itself", s, SweepDecline::Overlapping, false});
  }
  {
    // Long slanted slivers side by side south of a parcel map, beside its many short sides.
    test::SetPair s = test::gridParcelSets(5, 40, 25);
    double xlo = INFINITY, xhi = -INFINITY, ylo = INFINITY;
    for (const Contour& p : s.a) {
      for (std::size_t k = 0; k < p.size(); ++k) {
        xlo = std::min(xlo, p.x[k]), xhi = std::max(xhi, p.x[k]), ylo = std::min(ylo, p.y[k]);
      }
    }
    for (int k = 0; k < 60; ++k) {
      const double y = ylo - 10 - 0.5 * k;
      Contour sliver;
      for (auto [px, py] : {std::pair{xlo, y}, {xhi, y - 150}, {xhi, y - 149.7}, {xlo, y}}) {
        appendVertex(sliver, px, py);
      }
      s.b.push_back(sliver);
    }
    rows.push_back({"long slivers across short sides", s, SweepDecline::Spread});
  }
  for (const Row& r : rows) {
    for (BooleanOp op : kOps) {
      SCOPED_TRACE(std::string(r.name) + ", " + test::operationName(op));
      SweepDecline declined = SweepDecline::None;
      const std::optional<PolygonSet> swept = sweptOperation(op, r.sets.a, r.sets.b, &declined);
      EXPECT_STREQ(declineName(declined), declineName(r.declined));
      EXPECT_EQ(swept.has_value(), r.declined == SweepDecline::None);
      if (r.declined != SweepDecline::None && r.valid) {
        EXPECT_TRUE(booleanOperation(op, r.sets.a, r.sets.b) ==
                    pairwiseOperation(op, r.sets.a, r.sets.b));
      }
    }
  }
}

// Two sets of strips woven across each other at survey coordinates, n strips each a little
// irregular: every long side is split at every strip of the other set, many more pieces a
// vertex than the pass makes room for at first.
test::SetPair wovenStrips(int n) {
  const double x0 = 431287.37, y0 = 4472183.61;
  test::SetPair s;
  for (int k = 0; k < n; ++k) {
    const double lo = 1.9 * k + 0.013 * (k % 7), hi = lo + 1.1 + 0.021 * (k % 5);
    const double len = 1.9 * n + 3;
    for (int set = 0; set < 2; ++set) {
      Contour c;
      const std::pair<double, double> corners[] = {
          {-1.3, lo}, {len, lo + 0.07}, {len, hi}, {-1.3, hi - 0.05}, {-1.3, lo}};
      for (auto [u, v] : corners) {
        if (set == 0) {
          appendVertex(c, x0 + u, y0 + v);
        } else {
          appendVertex(c, x0 + v, y0 + len - u);  // turned a quarter, counter-clockwise kept
        }
      }
      (set == 0 ? s.a : s.b).push_back(c);
    }
  }
  return s;
}

// The lists of the pass take their room from one arena, made for the sets of the call and kept
// for later calls. A run of calls of every size on one thread (the arena outgrown by the splits
// of woven strips, made anew for larger sets, kept for smaller ones) gives what each call gives
// first on a fresh thread, and the woven strips their exact areas.
TEST(SetSweep, CallsOfEverySizeOnOneThreadGiveWhatAFreshThreadGives) {
  const struct {
    const char* name;
    test::SetPair sets;
  } rows[] = {
      {"a few parcels", test::gridParcelSets(1, 4, 3)},
      {"woven strips", wovenStrips(90)},
      {"holed squares", test::holedSquareSets(40, 25)},
      {"a few parcels again", test::gridParcelSets(1, 4, 3)},
      {"parcels and corridors", test::parcelsAndCorridors(3, 12, 9, 2)},
      {"woven strips again", wovenStrips(90)},
  };
  for (BooleanOp op : kOps) {
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(r.name) + ", " + test::operationName(op));
      std::optional<PolygonSet> fresh;
      std::thread([&] { fresh = sweptOperation(op, r.sets.a, r.sets.b); }).join();
      ASSERT_TRUE(fresh.has_value());
      const std::optional<PolygonSet> here = sweptOperation(op, r.sets.a, r.sets.b);
      ASSERT_TRUE(here.has_value());
      EXPECT_TRUE(*here == *fresh);
    }
    const test::SetPair woven = wovenStrips(90);
    const double scale = 1e-9 * (test::setArea(woven.a) + test::setArea(woven.b));
    EXPECT_NEAR(test::setArea(*sweptOperation(op, woven.a, woven.b)),
                test::setArea(pairwiseOperation(op, woven.a, woven.b)), scale)
        << test::operationName(op);
    bool taken = false;
    const test::SetPair few = wovenStrips(12);
    EXPECT_EQ(test::sweptFault(op, few.a, few.b, taken), "") << test::operationName(op);
    EXPECT_TRUE(taken);
  }
}

}  // namespace
}  // namespace calvian::polygon

namespace calvian::polygon {
namespace {

// The same sets give the same rings in the same order on every call, however many threads the
// pairwise operations spread their tests of pairs over, and whatever calls came before: the
// pairwise path on the kinds the pass declines (near contact, overlapping in one set) and on
// sets of many polygons, and the entry.
TEST(SetOperations, TheSameSetsGiveTheSameRingsInTheSameOrderEveryCall) {
  auto nearContact = [] {
    test::SetPair s = test::gridParcelSets(5, 12, 9);
    for (std::size_t k = 3; k < s.a.size(); k += 7) {
      for (double& x : s.a[k].x) x += 2e-9;
    }
    return s;
  };
  auto twice = [] {
    test::SetPair s = test::gridParcelSets(7, 10, 8);
    s.a.push_back(s.a[4]);
    return s;
  };
  const struct {
    const char* name;
    test::SetPair sets;
  } rows[] = {
      {"grid parcels", test::gridParcelSets(1, 14, 10)},
      {"holed squares", test::holedSquareSets(9, 7)},
      {"parcels and corridors", test::parcelsAndCorridors(3, 12, 9, 2)},
      {"parcels a hair off their neighbours", nearContact()},
      {"a parcel twice in one set", twice()},
  };
  for (const auto& r : rows) {
    for (BooleanOp op : kOps) {
      SCOPED_TRACE(std::string(r.name) + ", " + test::operationName(op));
      num::setThreadCount(1);
      const PolygonSet first = pairwiseOperation(op, r.sets.a, r.sets.b);
      const PolygonSet entry = booleanOperation(op, r.sets.a, r.sets.b);
      for (unsigned threads : {1u, 2u, 3u, 8u}) {
        num::setThreadCount(threads);
        for (int call = 0; call < 3; ++call) {
          EXPECT_TRUE(pairwiseOperation(op, r.sets.a, r.sets.b) == first)
              << threads << " threads, call " << call;
          EXPECT_TRUE(booleanOperation(op, r.sets.a, r.sets.b) == entry)
              << threads << " threads, call " << call;
        }
      }
      num::setThreadCount(0);
    }
  }
}

}  // namespace
}  // namespace calvian::polygon
