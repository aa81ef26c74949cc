/*
 * Exercises, one at a time and on small hand-made rings, the functions that clean a ring, choose
 * its start vertex, close it, classify a pair of rings, and put numbered crossings into both
 * rings. The last tests check that the walk along those crossings fails with an error on
 * inconsistent numbering. Insertintpts returns a pair of marked contours, the same type
 * crossingWalk takes, so the walk tests build theirs by hand and do not depend on the insertion.
 * Two local helpers supply that input: one turns rows of numbers into a crossing list, the other
 * places given marks on a circle.
 */
#include <gtest/gtest.h>

#include "platform/value/error.h"
#include "polygon/adjustpoly.h"
#include "polygon/cleandata.h"
#include "polygon/closefaces.h"
#include "polygon/crossing_walk.h"
#include "polygon/insertintpts.h"
#include "polygon/polyinit.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::kNaN;
using test::ring;
using test::sameContour;
using test::xy;

TEST(Cleandata, Cases) {
  struct Case {
    const char* name;
    Contour in, out;
  };
  // The merging case works per coordinate: the x values 4 and 4 + 1e-12 both become 4 + 1e-12, so
  // the edge between them is exactly vertical, and the doubled (0, 0) stands once.
  const Case cases[] = {
      {"a vertex in the middle of an edge goes",
       ring({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}),
       ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}})},
      {"a start inside a straight run moves to the next corner",
       ring({{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}, {1, 0}}),
       ring({{2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}})},
      {"close values merge into the larger, repeated vertices go",
       ring({{0, 0}, {0, 0}, {4, 0}, {4 + 1e-12, 3}, {0, 0}}),
       ring({{0, 0}, {4 + 1e-12, 0}, {4 + 1e-12, 3}, {0, 0}})},
      {"collinear points leave nothing", ring({{0, 0}, {1, 1}, {2, 2}, {0, 0}}), Contour{}},
      {"empty stays empty", Contour{}, Contour{}},
      {"an open ring is closed", ring({{0, 0}, {2, 0}, {1, 2}}),
       ring({{0, 0}, {2, 0}, {1, 2}, {0, 0}})},
      {"an open square keeps its four corners", ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}}),
       ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}})},
      {"a ring shrunk to one point has no area", ring({{1, 1}, {1, 1 + 1e-12}, {1, 1}}), Contour{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sameContour(cleandata(c.in), c.out));
  }
}

TEST(Adjustpoly, StartsAtTheFirstVertexOffTheOtherBoundary) {
  const Contour big = ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  // Vertices 1 and 2 lie on edges of the big square, vertex 3 inside it.
  const Contour c = ring({{2, 0}, {4, 2}, {2, 2}, {2, 0}});
  const auto [a, b] = adjustpoly(c, big);
  // The closing copy of (2, 0) is dropped before the turn and (2, 2) is repeated at the end
  // instead, so the ring keeps four entries and its direction.
  EXPECT_TRUE(sameContour(a, ring({{2, 2}, {2, 0}, {4, 2}, {2, 2}})));
  EXPECT_TRUE(sameContour(b, big));
}

TEST(Adjustpoly, StartsAtAnEdgeMidpointWhenEveryVertexIsOnTheBoundary) {
  const Contour big = ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  const Contour tri = ring({{2, 0}, {4, 4}, {0, 4}, {2, 0}});  // every vertex on the square
  const auto [a, b] = adjustpoly(tri, big);
  // The first edge runs from (2, 0) to (4, 4), and its midpoint (3, 2) lies inside the square, so
  // it becomes an added start vertex. The edge along the top would not do: its midpoint (2, 4) is
  // on the boundary again.
  EXPECT_TRUE(sameContour(a, ring({{3, 2}, {4, 4}, {0, 4}, {2, 0}, {3, 2}})));
}

TEST(Adjustpoly, FailsWhenARingLiesWhollyOnTheOther) {
  const Contour sq = ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  // Here the edge midpoints lie on the other ring as well, so neither way of finding a start is
  // left.
  EXPECT_THROW(adjustpoly(sq, sq), Error);
}

TEST(Closefaces, ClosesEveryRingAndKeepsTheForm) {
  const Contour set = xy({0, 1, 1, kNaN, 5, 6, 6}, {0, 0, 1, kNaN, 5, 5, 6});
  EXPECT_TRUE(sameContour(closefaces(set),
                          xy({0, 1, 1, 0, kNaN, 5, 6, 6, 5}, {0, 0, 1, 0, kNaN, 5, 5, 6, 5})));
  // The list form keeps cells apart from rings: the first cell holds two rings and still counts as
  // one, and the triangle that is already closed gets no second closing vertex.
  const ContourList cells = closefaces(ContourList{set, ring({{0, 0}, {1, 0}, {0, 1}, {0, 0}})});
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(sameContour(cells[1], ring({{0, 0}, {1, 0}, {0, 1}, {0, 0}})));
  try {
    // Two separators in a row leave an empty ring between them, which is refused with exactly this
    // wording.
    closefaces(xy({0, 1, kNaN, kNaN, 2}, {0, 1, kNaN, kNaN, 2}));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Latitude and longitude inputs must a vector");
  }
}

TEST(Polyinit, RelationsOfRingsThatNeedNoWalk) {
  const Contour sq = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  struct Case {
    const char* name;
    Contour a, b;
    Relation ra, rb;
  };
  // Equal rings are In on both sides, nested ones In and Out, and separate ones Out on both, even
  // when they share a corner. A shared edge already gives Neither. In the last case no corner of
  // either ring lies inside the other, so testing vertices alone would take the pair for disjoint.
  const Case cases[] = {
      {"same ring, other start", sq, ring({{2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 2}}), Relation::In,
       Relation::In},
      {"same ring, other direction", sq, reversed(sq), Relation::In, Relation::In},
      {"small inside large", ring({{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 0.5}}), sq, Relation::In,
       Relation::Out},
      {"disjoint", sq, ring({{5, 5}, {6, 5}, {6, 6}, {5, 5}}), Relation::Out, Relation::Out},
      {"touching at a corner", sq, ring({{2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}}), Relation::Out,
       Relation::Out},
      {"sharing an edge", sq, ring({{2, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 0}}), Relation::Neither,
       Relation::Neither},
      {"crossing", sq, ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}), Relation::Neither,
       Relation::Neither},
      {"a bar across", sq, ring({{-1, 0.5}, {3, 0.5}, {3, 1}, {-1, 1}, {-1, 0.5}}),
       Relation::Neither, Relation::Neither},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [ra, rb] = polyinit(c.a, c.b);
    EXPECT_EQ(ra, c.ra);
    EXPECT_EQ(rb, c.rb);
  }
}

Crossings crossingList(std::vector<std::array<double, 4>> rows) {
  Crossings c;
  for (const auto& r : rows) {
    // A row is x, y, segment on ring 1, segment on ring 2, while push takes the segments first.
    // Segments count from 0 by their start vertex: {2, 1, 1, 0} is the point (2, 1) on the edge
    // (2, 0)-(2, 2) of the first ring and (1, 1)-(3, 1) of the second.
    c.push(static_cast<std::size_t>(r[2]), static_cast<std::size_t>(r[3]), r[0], r[1]);
  }
  return c;
}

TEST(Insertintpts, APointOnASegmentBecomesANumberedVertex) {
  const Contour a = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  const Contour b = ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
  const auto [m1, m2] = insertintpts(a, b, crossingList({{2, 1, 1, 0}}));
  EXPECT_TRUE(sameContour(m1.ring, ring({{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0}})));
  // Marks run parallel to the vertices; 0 means no crossing, and crossing numbers start at 1.
  EXPECT_EQ(m1.mark, (std::vector<std::size_t>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(m2.mark, (std::vector<std::size_t>{0, 1, 0, 0, 0, 0}));
}

TEST(Insertintpts, PointsOnOneSegmentGoInNearestFirstAndKeepTheirNumbersOnBothRings) {
  const Contour a = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  const Contour b = ring({{3, -1}, {7, -1}, {7, 1}, {3, 1}, {3, -1}});
  // The crossings are listed farthest first, yet (3, 0) gets number 1 because numbers follow ring
  // 1. Ring 2 meets (7, 0) first, so its marks read 2, then 1.
  const auto [m1, m2] = insertintpts(a, b, crossingList({{7, 0, 0, 1}, {3, 0, 0, 3}}));
  EXPECT_TRUE(
      sameContour(m1.ring, ring({{0, 0}, {3, 0}, {7, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})));
  EXPECT_EQ(m1.mark, (std::vector<std::size_t>{0, 1, 2, 0, 0, 0, 0}));
  EXPECT_TRUE(
      sameContour(m2.ring, ring({{3, -1}, {7, -1}, {7, 0}, {7, 1}, {3, 1}, {3, 0}, {3, -1}})));
  EXPECT_EQ(m2.mark, (std::vector<std::size_t>{0, 0, 2, 0, 0, 1, 0}));
}

TEST(Insertintpts, APointAtAVertexStandsOnce) {
  const Contour a = ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  const Contour b = ring({{2, -2}, {6, 2}, {6, -2}, {2, -2}});
  // The point (4, 0) ends segment 0 of the first ring, so that vertex takes the mark and none is
  // added.
  const auto [m1, m2] = insertintpts(a, b, crossingList({{4, 0, 0, 0}}));
  EXPECT_TRUE(sameContour(m1.ring, a));
  EXPECT_EQ(m1.mark, (std::vector<std::size_t>{0, 1, 0, 0, 0}));
}

TEST(Insertintpts, ARingWhoseEndsDifferInOneCoordinateIsClosed) {
  // The last vertex differs from the first in y only.
  const Contour a = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0.5}});
  const Contour b = ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
  const auto [m1, m2] = insertintpts(a, b, crossingList({{2, 1, 1, 0}}));
  EXPECT_TRUE(
      sameContour(m1.ring, ring({{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0.5}, {0, 0}})));
  // The added closing vertex needs a mark too, or the two lists would no longer match index by
  // index.
  EXPECT_EQ(m1.mark.size(), m1.ring.size());
}

TEST(Insertintpts, FailsWhenTheFirstRingDoesNotHoldEveryCrossing) {
  // Vertex (2, 2) listed on a segment it does not end: both of its copies stand alone and go.
  const Contour a = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  EXPECT_THROW(insertintpts(a, a, crossingList({{2, 2, 0, 1}})), Error);
}

// Marks on a ring of distinct points around a circle, closed.
MarkedContour markedRing(std::vector<std::size_t> marks) {
  MarkedContour m;
  for (std::size_t k = 0; k < marks.size(); ++k) {
    const double t = 2 * M_PI * static_cast<double>(k) / static_cast<double>(marks.size());
    appendVertex(m.ring, std::cos(t), std::sin(t));
  }
  // The first vertex is copied, since computing the angle 2 pi would give a sine slightly off zero
  // and leave the ring open. Marks must not be empty, as front() needs an element.
  appendVertex(m.ring, m.ring.x.front(), m.ring.y.front());
  m.mark = marks;
  m.mark.push_back(marks.front());
  return m;
}

TEST(CrossingWalk, AWalkThatNeverReturnsToItsStartFails) {
  // Along ring 1 the crossings run 1, 2, 3; along ring 2 both 1 and 2 lead to 3 and 3 leads to 2:
  // from 1 the walk reaches 3 and then keeps coming back to 3.
  const MarkedContour m1 = markedRing({0, 1, 0, 2, 0, 3});
  // Number 3 stands at indexes 3 and 7. The next mark after index 3 is 2, while after index 7 the
  // ring wraps round to 1.
  const MarkedContour m2 = markedRing({0, 1, 0, 3, 0, 2, 0, 3});
  try {
    crossingWalk(m1, m2, false, WalkOrder::FirstThenSecond);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Polygon boolean operation: the crossing walk does not close");
  }
}

TEST(CrossingWalk, ACrossingMissingFromTheSecondRingFails) {
  // Number 2 is on ring 1 only, so there is no vertex on ring 2 at which the walk could change
  // over.
  const MarkedContour m1 = markedRing({0, 1, 0, 2});
  const MarkedContour m2 = markedRing({0, 1, 0, 0});
  EXPECT_THROW(crossingWalk(m1, m2, false, WalkOrder::FirstThenSecond), Error);
}

}  // namespace
}  // namespace calvian::polygon
