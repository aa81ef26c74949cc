// Boolean operations on polygons drawn as a plan holds them: rings in either direction, extra and
// repeated vertices on straight runs, any start vertex, rings left open, and parcels of grid cells
// at survey coordinates in every kind of contact. A ring is a hole because of where it lies and
// which polygon it belongs to, never because of its direction.
#include "drawn_pairs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exact_reference.h"
#include "polygon/polybool.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

constexpr BooleanOp kOps[] = {BooleanOp::Intersection, BooleanOp::Union, BooleanOp::Subtraction,
                              BooleanOp::ExclusiveOr};

// A ring at (x0, y0) from offsets, closed.
Contour at(double x0, double y0, std::initializer_list<std::pair<double, double>> offsets) {
  Contour c;
  for (const auto& [dx, dy] : offsets) appendVertex(c, x0 + dx, y0 + dy);
  appendVertex(c, c.x.front(), c.y.front());
  return c;
}

// A table of operations with the area each must give; every row's pair goes besides through
// the four operations against the exact reference. `tol` 0 asks for the area to the last units.
struct Row {
  const char* name;
  PolygonSet a, b;
  BooleanOp op;
  double area;
};

void checkRows(std::initializer_list<Row> rows, double tol) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PolygonSet result;
    ASSERT_NO_THROW(result = booleanOperation(r.op, r.a, r.b));
    if (tol == 0) {
      EXPECT_DOUBLE_EQ(test::setArea(result), r.area);
    } else {
      EXPECT_NEAR(test::setArea(result), r.area, tol);
    }
    for (BooleanOp op : kOps)
      EXPECT_EQ(test::resultFault(op, r.a, r.b), "") << test::operationName(op);
  }
}

TEST(DrawnPairs, ClockwiseParcelsWithVerticesOnStraightRuns) {
  const double x0 = 431000, y0 = 4472000;
  const Contour square = at(x0, y0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Clockwise, a vertex in the middle of its bottom edge.
  const Contour clockwiseSquare = at(x0, y0, {{3, 0}, {3, 1}, {4, 1}, {4, 0}, {3.5, 0}});
  // A cross of five cells of 6 m, clockwise, with vertices on its straight runs, and a
  // rectangle along the upper half of the right edge of its right arm.
  const Contour cross = at(x0, y0,
                           {{6, 0},
                            {6, 3},
                            {6, 6},
                            {0, 6},
                            {0, 12},
                            {3, 12},
                            {6, 12},
                            {6, 18},
                            {12, 18},
                            {12, 12},
                            {18, 12},
                            {18, 9},
                            {18, 6},
                            {12, 6},
                            {12, 0},
                            {9, 0}});
  const Contour rectangle = at(x0, y0, {{18, 9}, {28, 9}, {28, 12}, {18, 12}});
  // The cross with a hole of one cell drawn counter-clockwise, like its outer ring.
  Contour holed = cross;
  appendVertex(holed, NAN, NAN);
  const Contour hole = at(x0, y0, {{7, 7}, {11, 7}, {11, 11}, {7, 11}});
  appendRange(holed, hole, 0, hole.size());
  checkRows(
      {
          {"two separate squares, one clockwise", {square}, {clockwiseSquare}, BooleanOp::Union, 2},
          {"clockwise cross and a rectangle on half an edge",
           {cross},
           {rectangle},
           BooleanOp::Union,
           210},
          {"rectangle and the clockwise cross", {rectangle}, {cross}, BooleanOp::Union, 210},
          {"clockwise cross with a counter-clockwise hole",
           {holed},
           {rectangle},
           BooleanOp::Union,
           194},
          {"two separate squares, exclusive-or",
           {square},
           {clockwiseSquare},
           BooleanOp::ExclusiveOr,
           2},
          {"clockwise cross less the rectangle", {cross}, {rectangle}, BooleanOp::Subtraction, 180},
      },
      0);
}

// A hole and a ring that runs along two of its edges and shares its corner enclose a pocket of
// the parcel that neither covers: the pocket stays in the result, an island within the hole.
TEST(DrawnPairs, RingsAlongTwoEdgesOfAHoleKeepThePocketBetweenThem) {
  const double x0 = 430920, y0 = 4472107;
  Contour parcel = at(x0, y0, {{2, 1.5}, {8.5, 1.5}, {8.5, 8}, {2, 8}});
  const Contour hole = at(x0, y0, {{3.5, 2.5}, {3.5, 3}, {4.5, 3}, {4.5, 2.5}});
  appendVertex(parcel, NAN, NAN);
  appendRange(parcel, hole, 0, hole.size());
  const Contour notched = at(
      x0, y0, {{3, 2.5}, {4, 2.5}, {4, 3.5}, {4.5, 3.5}, {4.5, 2.5}, {5.5, 2.5}, {5.5, 4}, {3, 4}});
  // The notched ring as the hole of another parcel, and that parcel's own holed square.
  Contour holedByNotch = at(x0, y0, {{2.5, 2}, {7, 2}, {7, 6}, {2.5, 6}});
  appendVertex(holedByNotch, NAN, NAN);
  appendRange(holedByNotch, reversed(notched), 0, notched.size());
  // The pocket itself, a polygon of the other set beside the notched one.
  const Contour pocket = at(x0, y0, {{4, 3}, {4.5, 3}, {4.5, 3.5}, {4, 3.5}});
  checkRows(
      {
          {"holed parcel less the notched ring",
           {parcel},
           {notched},
           BooleanOp::Subtraction,
           38.75},
          {"holed parcel xor the notched ring", {parcel}, {notched}, BooleanOp::ExclusiveOr, 39},
          {"two parcels whose holes enclose the pocket",
           {parcel},
           {holedByNotch},
           BooleanOp::Intersection,
           14.5},
          {"the same the other way round", {holedByNotch}, {parcel}, BooleanOp::Intersection, 14.5},
          {"holed parcel less the notched ring and the pocket",
           {parcel},
           {notched, pocket},
           BooleanOp::Subtraction,
           38.5},
      },
      1e-6);
}

// The seeded sample of the generator of drawn pairs (the long run is the benchmark program
// polygon_degenerate_run): every kind at survey coordinates and at the origin, every ring drawn
// again, under the four operations.
TEST(DrawnPairs, SeededPairsGiveTheExactAreaAndValidRings) {
  std::vector<std::string> faults;
  std::map<std::string, int> byKind;
  int count = 0;
  for (auto [bx, by] : {std::pair{431287.61, 4472183.27}, std::pair{0.0, 0.0}}) {
    const std::string where = bx == 0 ? "origin" : "survey";
    for (int seed = 1; seed <= 20; ++seed) {
      test::DrawnPairs make(static_cast<std::uint64_t>(seed) * 6007 + 3, bx, by);
      for (int kind = 0; kind < test::DrawnPairs::kindCount(); ++kind) {
        const test::DrawnCase c = make.make(kind);
        for (BooleanOp op : kOps) {
          ++count;
          const std::string f = test::resultFault(op, c.a, c.b);
          if (f.empty()) continue;
          faults.push_back(where + ", " + c.kind + " (" + c.traits + "), seed " +
                           std::to_string(seed) + ", " + test::operationName(op) + ": " + f);
          ++byKind[where + ", " + c.kind];
        }
      }
    }
  }
  for (const auto& [kind, n] : byKind) ADD_FAILURE() << kind << ": " << n << " faults";
  for (std::size_t k = 0; k < faults.size() && k < 30; ++k) ADD_FAILURE() << faults[k];
  EXPECT_EQ(faults.size(), 0u) << "of " << count << " operations";
}

}  // namespace
}  // namespace calvian::polygon
