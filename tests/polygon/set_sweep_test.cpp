// Operations on sets of many polygons in one pass over all their edges, against the exact areas
// and against the operations pair of polygons by pair, which stay as the oracle.
#include "polygon/set_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "drawn_pairs.h"
#include "exact_reference.h"
#include "parcel_sets.h"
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

TEST(SetSweep, ParcelMapsHoledSquaresAndCorridorsInOnePass) {
  const struct Family {
    const char* name;
    test::SetPair sets;
  } families[] = {
      {"grid parcels, seed 1", test::gridParcelSets(1, 9, 7)},
      {"grid parcels, seed 2", test::gridParcelSets(2, 7, 9)},
      {"holed squares", test::holedSquareSets(6, 5)},
      {"parcels and corridors", test::parcelsAndCorridors(3, 10, 8, 2)},
  };
  for (const Family& f : families) {
    for (BooleanOp op : kOps) {
      EXPECT_EQ(sweepFault(op, f.sets.a, f.sets.b, true), "")
          << f.name << ", " << test::operationName(op);
    }
  }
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

}  // namespace
}  // namespace calvian::polygon
