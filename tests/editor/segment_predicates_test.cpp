/*
 * Checks four geometry routines that take points or segments as matrix rows: the side of a line a
 * point lies on (ptdir), segment crossings (intrsect), points on segments (isonline) and distances
 * (eucl). Small hand-computed cases fix the results. For the first three, cases are repeated at
 * large survey coordinates, where rounding could change the answer. Rejected shapes are checked by
 * comparing the text errorOf gets from a callable with the exact message, leading blanks included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "editor/eucl.h"
#include "editor/intrsect.h"
#include "editor/isonline.h"
#include "editor/ptdir.h"
#include "error_of.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

using calvian::test::errorOf;

// The list length sets the column count, so the same helper builds points, segments and rows of a
// wrong width.
Eigen::MatrixXd row(std::initializer_list<double> v) {
  Eigen::MatrixXd m(1, static_cast<Eigen::Index>(v.size()));
  Eigen::Index i = 0;
  for (double x : v) m(0, i++) = x;
  return m;
}

TEST(Ptdir, SignOfTheCrossProductDecidedExactly) {
  EXPECT_EQ(ptdir(row({0, 0}), row({1, 0}), row({0, 1}))(0), 1);
  EXPECT_EQ(ptdir(row({0, 0}), row({1, 0}), row({0, -1}))(0), -1);
  EXPECT_EQ(ptdir(row({0, 0}), row({1, 0}), row({2, 0}))(0), 0);
  // The cross product is 1 * 1e-17 - 0 * 0.5 = 1e-17, and its sign still counts: no tolerance
  // turns it into 0.
  EXPECT_EQ(ptdir(row({0, 0}), row({1, 0}), row({0.5, 1e-17}))(0), 1);
  EXPECT_EQ(ptdir(row({0, 0}), row({1e6, 0}), row({2e6, 1e-9}))(0), 1);
  // The same triples at survey coordinates: a point a hair off the line, one on it (the line's
  // points all representable), and one whose cross product rounds to nothing in doubles.
  const double e = 2668147.75, n = 6480172.25;
  // Near n doubles lie 2^-30, about 9.3e-10, apart, so n + 1e-9 is stored one step above the line.
  EXPECT_EQ(ptdir(row({e, n}), row({e + 1, n}), row({e + 0.5, n + 1e-9}))(0), 1);
  EXPECT_EQ(ptdir(row({e, n}), row({e + 1, n}), row({e + 2, n}))(0), 0);
  EXPECT_EQ(ptdir(row({e, n}), row({e + 4, n + 4}), row({e + 2, n + 2}))(0), 0);
  // If the point sits d below n + 2, the exact cross product is 4 * (2 - d) - 4 * 2 = -4d, hence
  // -1.
  EXPECT_EQ(ptdir(row({e, n}), row({e + 4, n + 4}), row({e + 2, std::nextafter(n + 2, 0.0)}))(0),
            -1);
  Eigen::Matrix<double, 3, 2> three;
  // Filled row by row, giving (0,0), (1,0), (0,1): the one-matrix form takes the three points as
  // its rows.
  three << 0, 0, 1, 0, 0, 1;
  EXPECT_EQ(ptdir(three)(0), 1);
}

TEST(Ptdir, BadShapesAreRejected) {
  EXPECT_EQ(errorOf([] { ptdir(Eigen::MatrixXd::Zero(2, 2)); }), "PTDIR: Invalid input arguments");
  EXPECT_EQ(errorOf([] {
              ptdir(row({0, 0, 0}), row({1, 0}), row({0}));
            }),
            "PTDIR: Invalid input arguments");
  EXPECT_EQ(errorOf([] {
              // The widths agree here, but two rows meet a single one in the third argument.
              ptdir(Eigen::MatrixXd::Zero(2, 2), Eigen::MatrixXd::Zero(2, 2), row({0, 1}));
            }),
            "PTDIR: input matrices not compatible");
}

// Segment pairs evaluated at the origin and again moved to survey coordinates, where the
// crossings must keep their accuracy.
struct CrossCase {
  const char* name;
  // Each segment is x1, y1, x2, y2.
  std::array<double, 4> a, b;
  bool crosses;
  // Expected crossing before the shift; read only when crosses is true.
  double x, y;
};

// Touching counts as crossing, at an end or along the other segment. Parallel, collinear and
// zero-length pairs do not, even where they share points: (1,1) lies on the diagonal in the last
// row.
const CrossCase kCrossCases[] = {
    {"X", {0, 0, 2, 2}, {0, 2, 2, 0}, true, 1, 1},
    {"touching ends", {0, 0, 1, 0}, {1, 0, 1, 1}, true, 1, 0},
    {"T-junction", {0, 0, 2, 0}, {1, 0, 1, 1}, true, 1, 0},
    {"T-junction, stem first", {1, 0, 1, 1}, {0, 0, 2, 0}, true, 1, 0},
    {"T-junction on a vertical", {0, 0, 0, 2}, {1, 1, 0, 1}, true, 0, 1},
    {"diagonal T-junction", {0, 0, 3, 3}, {1, 1, 2, 0}, true, 1, 1},
    {"lines meet outside", {0, 0, 1, 0}, {2, -1, 2, 1}, false, 0, 0},
    {"parallel", {0, 0, 1, 0}, {0, 1, 1, 1}, false, 0, 0},
    {"collinear overlap", {0, 0, 2, 0}, {1, 0, 3, 0}, false, 0, 0},
    {"zero length", {1, 1, 1, 1}, {0, 0, 2, 2}, false, 0, 0},
};

Eigen::MatrixXd shifted(const std::array<double, 4>& s, double dx, double dy) {
  return row({s[0] + dx, s[1] + dy, s[2] + dx, s[3] + dy});
}

TEST(Intrsect, CrossingsAtTheOriginAndAtSurveyCoordinates) {
  const std::pair<double, double> origins[] = {{0, 0}, {512345.678, 4678901.234}, {5e6, 9.9e6}};
  for (const auto& [dx, dy] : origins) {
    for (const CrossCase& c : kCrossCases) {
      // Moved by a fraction that doubles cannot hold, the stem's end leaves the diagonal.
      if (std::string(c.name) == "diagonal T-junction" && dx != std::floor(dx)) continue;
      const Intersections r = intrsect(shifted(c.a, dx, dy), shifted(c.b, dx, dy));
      EXPECT_EQ(r.intsct(0, 0), c.crosses ? 1 : 0) << c.name << " at " << dx;
      if (!c.crosses) {
        // Without a crossing x stays 0 even at a moved origin, so intsct must be consulted before
        // x is taken as a coordinate.
        EXPECT_EQ(r.x(0, 0), 0.0);
        continue;
      }
      EXPECT_NEAR(r.x(0, 0), c.x + dx, 1e-9) << c.name << " at " << dx;
      // At 9.9e6 neighbouring doubles are 2^-29, about 1.9e-9, apart, so there this bound accepts
      // only the exact value.
      EXPECT_NEAR(r.y(0, 0), c.y + dy, 1e-9) << c.name << " at " << dy;
    }
  }
}

TEST(Intrsect, ResultHasOneEntryPerPairAndRejectsOtherWidths) {
  Eigen::MatrixXd three(3, 4), two(2, 4);
  three << 0, 0, 2, 2, 0, 1, 2, 1, 5, 5, 6, 6;
  two << 0, 2, 2, 0, 1, -1, 1, 3;
  const Intersections r = intrsect(three, two);
  ASSERT_EQ(r.intsct.rows(), 3);
  ASSERT_EQ(r.intsct.cols(), 2);
  // Rows follow the first argument and columns the second. The first two segments meet both others
  // at (1,1); the third, from (5,5) to (6,6), meets neither.
  EXPECT_EQ(r.intsct, (Eigen::MatrixXi(3, 2) << 1, 1, 1, 1, 0, 0).finished());
  EXPECT_DOUBLE_EQ(r.x(1, 0), 1);
  EXPECT_DOUBLE_EQ(r.y(1, 0), 1);
  EXPECT_DOUBLE_EQ(r.x(1, 1), 1);
  EXPECT_EQ(errorOf([] { intrsect(Eigen::MatrixXd::Zero(1, 5), Eigen::MatrixXd::Zero(1, 4)); }),
            "INTRSECT: Input matrices must have 4 columns");
}

TEST(Isonline, OnTheSegmentWithinTheEndAllowanceAtTheOriginAndAtSurveyCoordinates) {
  // The segment runs from (0,0) to (2,0). With tol 1e-6 a point 4e-6 past an end still counts and
  // one 6e-6 past does not, while sideways 2e-6 is already too far. The extended flag drops the
  // end limit, so (3,0) is on.
  struct Case {
    double px, py;
    bool extended;
    double tol;
    int on;
  } cases[] = {
      {1, 0, false, 1e-6, 1},        {3, 0, false, 1e-6, 0},        {3, 0, true, 1e-6, 1},
      {2.000004, 0, false, 1e-6, 1}, {2.000006, 0, false, 1e-6, 0}, {-0.000004, 0, false, 1e-6, 1},
      {1, 5e-7, false, 1e-6, 1},     {1, 2e-6, false, 1e-6, 0},     {1, 2e-6, false, 4e-6, 1},
  };
  const std::pair<double, double> origins[] = {{0, 0}, {512345.678, 4678901.234}};
  for (const auto& [dx, dy] : origins) {
    for (const Case& c : cases) {
      const Eigen::MatrixXi on =
          isonline(row({c.px + dx, c.py + dy}), row({dx, dy, 2 + dx, dy}), c.extended, c.tol);
      EXPECT_EQ(on(0, 0), c.on) << c.px << "," << c.py << " at " << dx;
    }
  }
}

TEST(Isonline, ZeroLengthSegmentsHoldNoPointAndShapesAreChecked) {
  // The point coincides with both ends and is still not on the segment.
  EXPECT_EQ(isonline(row({1, 1}), row({1, 1, 1, 1}))(0, 0), 0);
  Eigen::MatrixXd pts(2, 2), segs(3, 4);
  pts << 1, 0, 0, 1;
  segs << 0, 0, 2, 0, 0, 0, 0, 2, 5, 5, 6, 6;
  // One row per point, one column per segment: (1,0) lies on the first segment, (0,1) on the
  // second.
  EXPECT_EQ(isonline(pts, segs), (Eigen::MatrixXi(2, 3) << 1, 0, 0, 0, 1, 0).finished());
  EXPECT_EQ(errorOf([] {
              isonline(row({1, 2, 3}), row({0, 0, 1, 1}));
            }),
            "  Input matrix is wrong size");
}

TEST(Eucl, DistanceMatricesWithinAndBetweenSets) {
  Eigen::MatrixXd two(2, 2), three(3, 2);
  two << 0, 0, 3, 4;
  three << 0, 0, 3, 4, 6, 8;
  // A single set of two points gives one distance, not a 2 by 2 matrix; three points give the full
  // symmetric matrix with a zero diagonal.
  EXPECT_EQ(eucl(two), Eigen::MatrixXd::Constant(1, 1, 5));
  EXPECT_EQ(eucl(three), (Eigen::MatrixXd(3, 3) << 0, 5, 10, 5, 0, 5, 10, 5, 0).finished());
  EXPECT_EQ(eucl(row({0, 0}), three.bottomRows(2)), row({5, 10}));
  EXPECT_EQ(eucl(three.bottomRows(2), row({0, 0})), Eigen::Vector2d(5, 10));
  // One column means one-dimensional points: 1 and 4 lie 1 and 2 away from 2.
  EXPECT_EQ(eucl(Eigen::Vector2d(1, 4), Eigen::MatrixXd::Constant(1, 1, 2)), Eigen::Vector2d(1, 2));
  EXPECT_EQ(eucl(row({0, 0, 0}), row({1, 2, 2}))(0, 0), 3);
  // An empty set paired with another gives an empty result, whereas a lone point without a second
  // set is an error.
  EXPECT_EQ(eucl(Eigen::MatrixXd(0, 2), two).size(), 0);
  EXPECT_EQ(errorOf([] { eucl(row({1, 2})); }), "  EUCL: need at least two points");
  EXPECT_EQ(errorOf([] {
              eucl(row({1, 2}), row({1, 2, 3}));
            }),
            "  EUCL: sets of coordinates must be of same dimension");
}

}  // namespace
}  // namespace calvian::editor
