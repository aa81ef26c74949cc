#include <gtest/gtest.h>

#include <cmath>

#include "platform/value/error.h"
#include "polygon/inpolygonerr.h"
#include "polygon/near_point_index.h"
#include "polygon/orientation.h"
#include "polygon/ptserr.h"
#include "polygon/sparea.h"
#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::kNaN;
using test::ring;

constexpr double kErr = kCoarseTol;

TEST(Uniqueerr, GroupsSortedNeighboursAndKeepsTheLargestOfEachGroup) {
  const std::vector<double> a{3, 1, 1 + 0.5 * kErr, 2};
  const UniqueValues u = uniqueerr(a, kErr);
  EXPECT_EQ(u.b, (std::vector<double>{1 + 0.5 * kErr, 2, 3}));
  EXPECT_EQ(u.ndx, (std::vector<std::size_t>{2, 3, 0}));
  EXPECT_EQ(u.pos, (std::vector<std::size_t>{2, 0, 0, 1}));
}

TEST(Uniqueerr, AGroupMaySpanMoreThanTheTolerance) {
  const std::vector<double> a{0, 0.6e-11, 1.2e-11};
  EXPECT_EQ(uniqueerr(a, 1e-11).b, (std::vector<double>{1.2e-11}));
  EXPECT_EQ(uniqueerr(a, 0.5e-11).b.size(), 3u);
}

TEST(Uniqueerr, ScalarsNansAndEmptyInput) {
  const UniqueValues one = uniqueerr(std::vector<double>{7}, kErr);
  EXPECT_EQ(one.b, (std::vector<double>{7}));
  EXPECT_EQ(one.ndx, (std::vector<std::size_t>{0}));
  EXPECT_EQ(one.pos, (std::vector<std::size_t>{0}));
  EXPECT_EQ(uniqueerr(std::vector<double>{kNaN, 1, kNaN}, kErr).b.size(), 3u);
  EXPECT_TRUE(uniqueerr(std::vector<double>{}, kErr).b.empty());
}

TEST(Uniqueerr, RowsAreEqualWhenBothColumnsAreWithinTheTolerance) {
  // Sorted: (1, 5), (1, 6), (1 + err/2, 5 - err/2); only sorted neighbours are compared.
  const std::vector<Row2> near{{1, 5}, {1 + 0.5 * kErr, 5 - 0.5 * kErr}, {2, 6}};
  EXPECT_EQ(uniqueerrRows(near, kErr).pos, (std::vector<std::size_t>{0, 0, 1}));
  const std::vector<Row2> apart{{1, 5}, {1 + 0.5 * kErr, 5 - 0.5 * kErr}, {1, 6}};
  EXPECT_EQ(uniqueerrRows(apart, kErr).b.size(), 3u);
}

TEST(Ismembererr, MembershipIsASquareOfHalfWidthErr) {
  const std::vector<double> origin{0};
  EXPECT_TRUE(ismembererrRows(origin, origin, std::vector{kErr}, std::vector{kErr}, kErr)[0]);
  EXPECT_FALSE(ismembererrRows(origin, origin, std::vector{2 * kErr}, std::vector{0.0}, kErr)[0]);
}

TEST(Ptserr, SnapsToTheLastQualifyingReferenceAndEachAxisAlone) {
  std::vector<double> x{1}, y{5};
  ptserr(x, y, std::vector{1 + 0.5 * kErr, 1 - 0.5 * kErr}, std::vector{9.0, 9.0}, kErr);
  EXPECT_EQ(x[0], 1 - 0.5 * kErr);
  EXPECT_EQ(y[0], 5);

  std::vector<double> px{2}, py{3};
  ptserr(px, py, std::vector{7.0}, std::vector{3 + 0.5 * kErr}, kErr);
  EXPECT_EQ(px[0], 2);
  EXPECT_EQ(py[0], 3 + 0.5 * kErr);
}

TEST(Ptserr, AnEqualCoordinateStillMovesToAnotherReferenceWithinErr) {
  std::vector<double> x{1}, y{0};
  ptserr(x, y, std::vector{1 + 0.5 * kErr, 1.0}, std::vector{7.0, 7.0}, kErr);
  EXPECT_EQ(x[0], 1 + 0.5 * kErr);
}

TEST(Sparea, IsPositiveForClockwiseRings) {
  const Contour cw = ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  EXPECT_EQ(sparea(cw.x, cw.y), 1.0);
  const Contour ccw = reversed(cw);
  EXPECT_EQ(sparea(ccw.x, ccw.y), -1.0);
  const Contour open = ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(sparea(open.x, open.y), -1.0);
  EXPECT_EQ(sparea(std::vector<double>{}, std::vector<double>{}), 0.0);
}

TEST(Sparea, RejectsCoordinatesOfDifferentLengths) {
  try {
    sparea(std::vector<double>{1, 2, 3}, std::vector<double>{1, 2});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "X and Y must be the same size.");
  }
}

TEST(Inpolygonerr, ClassifiesWithABoundaryBand) {
  const Contour sq = ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  const double e = kFineTol;
  const std::vector<double> x{0, 0.5, 0.5, 0.5, 2};
  const std::vector<double> y{0, 2 * e, 0.5 * e, 0.5, 2};
  EXPECT_EQ(inpolygonerr(x, y, sq.x, sq.y, e), (std::vector<double>{0.5, 1, 0.5, 1, 0}));
}

TEST(Orientation, DecidesNearlyCollinearPointsExactly) {
  // p against the line through (12, 12) and (24, 24): the sign of py - px, at the last bit.
  const double below = std::nextafter(0.5, 0.0), above = std::nextafter(0.5, 1.0);
  EXPECT_EQ(orientationSign(12, 12, 24, 24, 0.5, 0.5), 0);
  EXPECT_EQ(orientationSign(12, 12, 24, 24, above, 0.5), -1);
  EXPECT_EQ(orientationSign(12, 12, 24, 24, below, 0.5), 1);
  EXPECT_EQ(orientationSign(12, 12, 24, 24, 0.5, above), 1);
}

TEST(PolygonLocator, PointsOnEdgesAndVerticesAreOnTheBoundary) {
  const Contour tri = ring({{0, 0}, {4, 0}, {0, 3}, {0, 0}});
  const PolygonLocator locator(tri.x, tri.y);
  EXPECT_EQ(locator.classify(2, 1.5), Side::Boundary);  // on the slanted edge
  EXPECT_EQ(locator.classify(4, 0), Side::Boundary);
  EXPECT_EQ(locator.classify(1, 1), Side::Inside);
  EXPECT_EQ(locator.classify(std::nextafter(2.0, 3.0), 1.5), Side::Outside);
  EXPECT_EQ(locator.classify(5, 0), Side::Outside);
}

TEST(PolygonLocator, LargeRingsGiveTheSameAnswersAsSmallOnes) {
  // A 200-vertex regular ring, classified with its edge bands, against the same test done on
  // its inscribed square corners and centre.
  Contour c;
  for (int k = 0; k < 200; ++k) {
    const double t = 2 * M_PI * k / 200;
    appendVertex(c, std::cos(t), std::sin(t));
  }
  const PolygonLocator locator(c.x, c.y);
  EXPECT_EQ(locator.classify(0, 0), Side::Inside);
  EXPECT_EQ(locator.classify(0.7, 0.7), Side::Inside);
  EXPECT_EQ(locator.classify(1.01, 0), Side::Outside);
  EXPECT_EQ(locator.classify(c.x[17], c.y[17]), Side::Boundary);
}

}  // namespace
}  // namespace calvian::polygon
