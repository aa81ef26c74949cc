// Boolean operations on boundaries that coincide only to rounding, as survey data make them:
// parcels sharing a slanted edge, vertices rounded onto another polygon's edge, grids turned
// about a survey point, shifted copies and jittered second sets. Areas are checked against an
// exact computation, and every ring of every result must be valid.
#include "near_coincident.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exact_reference.h"
#include "polygon/polybool.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using Case = test::DegenerateCase;
using test::NearCoincident;

std::vector<Case> nearCoincidentCases(int perKind) {
  std::vector<Case> cases;
  const std::pair<double, double> bases[] = {{431287.61, 4472183.27}, {0.0, 0.0}};
  for (const auto& [bx, by] : bases) {
    const std::string where = bx == 0 ? "origin" : "survey";
    for (int seed = 1; seed <= perKind; ++seed) {
      NearCoincident make(static_cast<std::uint64_t>(seed) * 7919, bx, by);
      for (Case c : {make.sharedEdge(), make.verticesOnEdge(), make.turnedGrids(),
                     make.shiftedCopy(), make.jitteredSet()}) {
        c.name = where + ", " + c.name + ", seed " + std::to_string(seed);
        cases.push_back(std::move(c));
      }
    }
  }
  return cases;
}

const char* nameOf(BooleanOp op) {
  return test::operationName(op);
}

// What is wrong with one operation on one case; empty when nothing is.
std::string faultOf(BooleanOp op, const Case& c) {
  return test::resultFault(op, c.a, c.b);
}

// A parcel whose last two vertices were rounded onto the west edge of another, 7.9e-12 m and
// 1.6e-11 m from it: the two only touch along that stretch.
TEST(NearCoincident, ParcelTouchingAlongTheWestEdgeOfAnother) {
  const Contour p1 = test::ring({{431358.30304514559, 4472214.5892762532},
                                 {431352.80329020118, 4472154.1138570886},
                                 {431278.55753490952, 4472144.1740821609},
                                 {431276.12105315668, 4472219.4670463018},
                                 {431358.30304514559, 4472214.5892762532}});
  const Contour p2 = test::ring({{431242.554478998, 4472201.6295756912},
                                 {431235.19749923289, 4472165.1966862231},
                                 {431277.83259681129, 4472166.5763587924},
                                 {431277.20406096469, 4472185.9995811917},
                                 {431242.554478998, 4472201.6295756912}});
  const struct {
    BooleanOp op;
    double area;
  } expected[] = {{BooleanOp::Intersection, 0.0},
                  {BooleanOp::Union, 6408.785},
                  {BooleanOp::Subtraction, 5305.609},
                  {BooleanOp::ExclusiveOr, 6408.785}};
  for (const auto& [op, area] : expected) {
    SCOPED_TRACE(nameOf(op));
    PolygonSet r;
    ASSERT_NO_THROW(r = booleanOperation(op, {p1}, {p2}));
    EXPECT_NEAR(test::setArea(r), area, 1e-3);
    EXPECT_EQ(faultOf(op, {"west edge", {p1}, {p2}}), "");
  }
}

TEST(NearCoincident, OperationsOnNearCoincidentBoundariesGiveTheExactAreaAndValidRings) {
  std::vector<std::string> faults;
  std::map<std::string, int> byKind;
  int count = 0;
  for (const Case& c : nearCoincidentCases(30)) {
    for (BooleanOp op : {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                         BooleanOp::ExclusiveOr}) {
      ++count;
      const std::string fault = faultOf(op, c);
      if (fault.empty()) continue;
      faults.push_back(c.name + ", " + nameOf(op) + ": " + fault);
      ++byKind[c.name.substr(0, c.name.find(", seed"))];
    }
  }
  for (const auto& [kind, n] : byKind) ADD_FAILURE() << kind << ": " << n << " faults";
  for (std::size_t k = 0; k < faults.size() && k < 40; ++k) ADD_FAILURE() << faults[k];
  EXPECT_EQ(faults.size(), 0u) << "of " << count << " operations";
}

}  // namespace
}  // namespace calvian::polygon
