#include "polygon/set_operations.h"

#include <gtest/gtest.h>

#include "platform/value/error.h"
#include "polygon/contour_operations.h"
#include "polygon/extractpoly.h"
#include "polygon/hole_lists.h"
#include "polygon/sparea.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::polygonArea;
using test::ring;
using test::sameContour;
using test::sameList;
using test::setArea;

// An axis-parallel square [x0, x1] x [y0, y1], counter-clockwise from its lower left corner.
Contour box(double x0, double y0, double x1, double y1) {
  return ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}
// The same run clockwise, as a hole.
Contour hole(double x0, double y0, double x1, double y1) {
  return reversed(box(x0, y0, x1, y1));
}

std::size_t holesOf(const Contour& p) {
  return extractpoly(p).holeCount();
}

// --- Hole lists -------------------------------------------------------------------------------

const Contour kSq = box(0, 0, 10, 10);

TEST(Spsub1, SingleHoles) {
  EXPECT_TRUE(sameList(spsub1(kSq, {}), {kSq}));
  EXPECT_TRUE(sameList(spsub1(kSq, {box(20, 20, 21, 21)}), {kSq}));
  const Contour inner = hole(4, 4, 6, 6);
  EXPECT_TRUE(sameList(spsub1(kSq, {inner}), {withHoles(kSq, {inner})}));
  const PolygonSet bitten = spsub1(kSq, {box(8, 4, 12, 6)});
  ASSERT_EQ(bitten.size(), 1u);
  EXPECT_EQ(holesOf(bitten[0]), 0u);
  EXPECT_DOUBLE_EQ(setArea(bitten), 96);
  EXPECT_TRUE(spsub1(kSq, {box(4, 4, 6, 6), box(-1, -1, 11, 11)}).empty());
}

TEST(Spsub1, SplittingHolesCutThePiecesInTurn) {
  // Two strips crossing the square split it into three pieces, left to right.
  const PolygonSet strips = spsub1(kSq, {box(3, -1, 4, 11), box(6, -1, 7, 11)});
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_DOUBLE_EQ(polygonArea(strips[0]), 30);
  EXPECT_DOUBLE_EQ(polygonArea(strips[1]) + polygonArea(strips[2]), 50);

  // A second hole crossing both pieces of the first (it runs round the first hole outside the
  // square) cuts both: four pieces, those of the first piece first.
  const Contour across = ring({{-1, 4}, {11, 4}, {11, 6}, {-1, 6}, {-1, 4}});
  const PolygonSet four = spsub1(kSq, {box(4, -1, 6, 11), across});
  ASSERT_EQ(four.size(), 4u);
  EXPECT_DOUBLE_EQ(setArea(four), 64);
}

TEST(Spsub1, AHoleInsideOnePieceGoesWithThatPieceOnly) {
  const PolygonSet r = spsub1(kSq, {box(4, -1, 6, 11), hole(7, 7, 8, 8)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(holesOf(r[0]) + holesOf(r[1]), 1u);
  EXPECT_DOUBLE_EQ(setArea(r), 79);
}

TEST(Spsub1, AHoleTouchingAPieceFromInsideStillCutsIt) {
  // The second hole lies inside the square but touches the first hole at a corner and its edge:
  // after the split it reaches the boundary of the left piece.
  const PolygonSet r = spsub1(kSq, {box(5, -1, 6, 11), box(3, 3, 5, 5)});
  EXPECT_DOUBLE_EQ(setArea(r), 86);
}

TEST(Spuni1, MergesOverlappingHolesAndPassesTheOthers) {
  const Contour a1 = box(0, 0, 2, 2), a2 = box(4, 0, 6, 2), b1 = box(1, 0.5, 5, 1.5);
  const Contour far = box(10, 10, 11, 11);
  EXPECT_TRUE(spuni1({}, {}).empty());
  EXPECT_TRUE(sameList(spuni1({a1, a2}, {}), {a1, a2}));
  EXPECT_TRUE(sameList(spuni1({a1}, {far}), {a1, far}));

  const ContourList one = spuni1({a1, a2}, {b1});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(polygonArea(one[0]), 4 + 4 + 2);

  // Chains a1-b1' and a2-b2 do not meet: two unions, the one seeded by a1 first, then the rest.
  const ContourList two = spuni1({a1, a2, far}, {box(1, 1, 3, 3), box(5, 1, 7, 3)});
  ASSERT_EQ(two.size(), 3u);
  EXPECT_DOUBLE_EQ(polygonArea(two[0]), 7);
  EXPECT_DOUBLE_EQ(polygonArea(two[1]), 7);
  EXPECT_TRUE(sameContour(two[2], far));
}

TEST(Spuni1, HolesWhoseUnionEnclosesAnIslandKeepIt) {
  // Two C shapes facing each other overlap at both arms and close a ring round [1, 4] x [1, 3]:
  // that is no hole but an island of the polygon, kept after the united ring and given back
  // when the holes are cut out of a ring.
  const Contour left =
      ring({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {3, 3}, {3, 4}, {0, 4}, {0, 0}});
  const Contour right =
      ring({{2.5, 0}, {5, 0}, {5, 4}, {2.5, 4}, {2.5, 3}, {4, 3}, {4, 1}, {2.5, 1}, {2.5, 0}});
  const ContourList united = spuni1({left}, {right});
  ASSERT_EQ(united.size(), 1u);
  const ExtractedPolygon parts = extractpoly(united[0]);
  EXPECT_DOUBLE_EQ(std::fabs(sparea(parts.outer.x, parts.outer.y)), 20);
  ASSERT_EQ(parts.holeCount(), 1u);
  EXPECT_DOUBLE_EQ(std::fabs(sparea(parts.hole(0).x, parts.hole(0).y)), 6);

  const PolygonSet cut = spsub1(box(-1, -1, 6, 5), united);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_DOUBLE_EQ(polygonArea(cut[0]), 42 - 20);
  EXPECT_DOUBLE_EQ(polygonArea(cut[1]), 6);
}

// --- Intersection -----------------------------------------------------------------------------

TEST(Cpint, Cases) {
  const Contour a = box(0, 0, 10, 10), b = box(5, 5, 15, 15);
  EXPECT_TRUE(cpint({}, {a}).empty());
  EXPECT_TRUE(cpint({a}, {}).empty());
  EXPECT_TRUE(cpint({a}, {box(20, 20, 30, 30)}).empty());
  EXPECT_TRUE(sameList(cpint({a}, {b}), spint(a, b)));
  EXPECT_TRUE(sameList(cpint({box(2, 2, 3, 3)}, {a}), {box(2, 2, 3, 3)}));

  // A square with a hole inside a larger square keeps its hole as given.
  const Contour h = hole(4, 4, 6, 6);
  EXPECT_TRUE(sameList(cpint({withHoles(a, {h})}, {box(-1, -1, 11, 11)}), {withHoles(a, {h})}));

  // A polygon inside a hole adds nothing.
  EXPECT_TRUE(cpint({withHoles(a, {hole(2, 2, 8, 8)})}, {box(3, 3, 4, 4)}).empty());
}

TEST(Cpint, HolesOfBothPolygonsAreMergedAndCutOut) {
  const Contour p1 = withHoles(box(0, 0, 10, 10), {hole(6, 6, 8, 8)});
  const Contour p2 = withHoles(box(5, 5, 15, 15), {hole(7, 7, 9, 9)});
  const PolygonSet r = cpint({p1}, {p2});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(holesOf(r[0]), 1u);  // the two holes united
  EXPECT_DOUBLE_EQ(setArea(r), 25 - 7);

  // A hole of the second polygon crossing the common area splits it.
  const Contour strip = withHoles(box(5, -5, 15, 15), {hole(7, -1, 8, 11)});
  EXPECT_EQ(cpint({box(0, 0, 10, 10)}, {strip}).size(), 2u);
}

TEST(Cpint, ResultsComeByPolygonOfTheFirstSet) {
  const Contour q = box(0, 0, 10, 10);
  const PolygonSet r = cpint({box(-5, 0, 1, 1), box(9, 0, 15, 2)}, {q});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_DOUBLE_EQ(polygonArea(r[0]), 1);
  EXPECT_DOUBLE_EQ(polygonArea(r[1]), 2);
}

// --- Union ------------------------------------------------------------------------------------

TEST(Cpuni, PassesThroughWhatDoesNotOverlap) {
  const Contour a = box(0, 0, 1, 1), b = box(2, 0, 3, 1), c = box(0, 5, 1, 6), d = box(2, 5, 3, 6);
  EXPECT_TRUE(sameList(cpuni({}, {a}), {a}));
  EXPECT_TRUE(sameList(cpuni({a}, {}), {a}));
  EXPECT_TRUE(sameList(cpuni({a, b}, {c, d}), {a, b, c, d}));
}

TEST(Cpuni, OverlappingSquaresBecomeOneOutline) {
  const PolygonSet r = cpuni({box(0, 0, 10, 10)}, {box(5, 5, 15, 15)});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].size(), 9u);  // eight corners, closed
  EXPECT_DOUBLE_EQ(setArea(r), 175);
}

TEST(Cpuni, HolesSurviveWhereTheOtherPolygonDoesNotCoverThem) {
  const Contour holed = withHoles(box(0, 0, 10, 10), {hole(4, 4, 6, 6)});
  const PolygonSet covered = cpuni({holed}, {box(3, 3, 7, 7)});
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_EQ(holesOf(covered[0]), 0u);
  EXPECT_DOUBLE_EQ(setArea(covered), 100);

  const PolygonSet half = cpuni({holed}, {box(5, 3, 12, 7)});
  ASSERT_EQ(half.size(), 1u);
  EXPECT_EQ(holesOf(half[0]), 1u);
  EXPECT_DOUBLE_EQ(setArea(half), 100 + 2 * 4 - 2);

  // Where both polygons have holes, their common part stays a hole.
  const Contour other = withHoles(box(5, 0, 15, 10), {hole(5.5, 4, 8, 6)});
  const PolygonSet both = cpuni({holed}, {other});
  ASSERT_EQ(both.size(), 1u);
  EXPECT_DOUBLE_EQ(setArea(both), 150 - 2 - 1);  // [4, 5] x [4, 6] and the common [5.5, 6] x [4, 6]
}

TEST(Cpuni, GroupsGrowThroughEitherSet) {
  const Contour a = box(0, 0, 2, 2), g = box(4, 0, 6, 2), b = box(1, 0.5, 5, 1.5);
  const Contour d = box(10, 10, 11, 11), e = box(1.5, 1.5, 3, 3);
  EXPECT_EQ(cpuni({a, g}, {b}).size(), 1u);
  const PolygonSet ad = cpuni({a, d}, {e});
  ASSERT_EQ(ad.size(), 2u);
  EXPECT_TRUE(sameContour(ad[1], d));
  EXPECT_EQ(cpuni({a}, {b, e}).size(), 1u);
}

TEST(Cpuni, APolygonInsideAHoleStaysAPolygonOfItsOwn) {
  const Contour ringed = withHoles(box(0, 0, 10, 10), {hole(2, 2, 8, 8)});
  const PolygonSet r = cpuni({ringed}, {box(4, 4, 6, 6)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_DOUBLE_EQ(setArea(r), 64 + 4);
}

// Holes come back as holes run, clockwise and cleaned, whether the added polygon cuts them, misses
// them, or they come from the seed polygon or from a polygon added later.
TEST(Cpuni, EveryHoleOfAGroupsUnionIsCleanedAndClockwise) {
  const double x0 = 512345.67, y0 = 4170123.45;
  const auto at = [&](std::initializer_list<std::pair<double, double>> local) {
    Contour c;
    for (auto [u, v] : local) appendVertex(c, x0 + u, y0 + v);
    return c;
  };
  // Each hole has a vertex exactly on one of its edges; all but one run counter-clockwise.
  const Contour a =
      withHoles(at({{0, 0}, {40, 2.5}, {42.25, 30}, {3, 28.75}, {0, 0}}),
                {at({{5, 18}, {8.5, 18}, {12, 18}, {12, 25}, {5, 25}, {5, 18}}),  // seed, missed
                 at({{30, 8}, {30, 16}, {38, 16}, {38, 8}, {34, 8}, {30, 8}})});  // cut by b
  const Contour b = withHoles(at({{35, -5}, {70, -3.5}, {68.5, 35}, {36, 33}, {35, -5}}),
                              {at({{55, 10}, {58.5, 10}, {62, 10}, {62, 20}, {55, 20}, {55, 10}})});
  const Contour g = withHoles(at({{60, 30}, {90, 32.5}, {88, 60}, {62.5, 58}, {60, 30}}),
                              {at({{75, 45}, {82, 45}, {82, 52}, {78.5, 52}, {75, 52}, {75, 45}})});
  const PolygonSet r = cpuni({a, g}, {b});
  ASSERT_EQ(r.size(), 1u);
  const ExtractedPolygon e = extractpoly(r[0]);
  ASSERT_EQ(e.holeCount(), 4u);
  for (std::size_t k = 0; k < e.holeCount(); ++k) {
    const Contour h = e.hole(k);
    SCOPED_TRACE("hole " + std::to_string(k));
    ASSERT_TRUE(isClosed(h));
    EXPECT_GT(sparea(h.x, h.y), 0) << "not clockwise";
    const std::size_t n = h.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t p = (i + n - 1) % n, q = (i + 1) % n;
      const double turn =
          (h.x[i] - h.x[p]) * (h.y[q] - h.y[i]) - (h.y[i] - h.y[p]) * (h.x[q] - h.x[i]);
      EXPECT_NE(turn, 0) << "vertex " << i << " lies on the line of its neighbours";
    }
  }
}

// --- Difference and exclusive-or --------------------------------------------------------------

TEST(Cpsub, Cases) {
  const Contour a = box(0, 0, 10, 10);
  EXPECT_TRUE(cpsub({}, {a}).empty());
  EXPECT_TRUE(sameList(cpsub({a, box(20, 0, 21, 1)}, {}), {a, box(20, 0, 21, 1)}));
  EXPECT_TRUE(sameList(cpsub({a}, {box(20, 20, 30, 30)}), {a}));
  EXPECT_TRUE(sameList(cpsub({a}, {box(4, 4, 6, 6)}), {withHoles(a, {hole(4, 4, 6, 6)})}));
  EXPECT_TRUE(cpsub({a}, {box(-1, -1, 11, 11)}).empty());
  // What lies in the hole of the subtracted polygon is put back.
  const PolygonSet back = cpsub({a}, {withHoles(box(-1, -1, 11, 11), {hole(2, 2, 5, 5)})});
  ASSERT_EQ(back.size(), 1u);
  EXPECT_DOUBLE_EQ(setArea(back), 9);
}

TEST(Cpsub, AHoleStaysWithThePieceThatHoldsIt) {
  const Contour holed = withHoles(box(0, 0, 10, 10), {hole(7, 7, 8, 8)});
  const PolygonSet r = cpsub({holed}, {box(4, -1, 6, 11)});
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(holesOf(r[0]) + holesOf(r[1]), 1u);
  EXPECT_DOUBLE_EQ(setArea(r), 79);
}

TEST(Cpsub, ALaterPolygonsHoleDoesNotPutBackWhatAnEarlierOneRemoved) {
  // The first polygon removes the left half; the second covers everything but its hole
  // [2, 8] x [2, 8], half of which the first polygon has already removed.
  const PolygonSet r =
      cpsub({box(0, 0, 10, 10)},
            {box(-1, -1, 5, 11), withHoles(box(-2, -2, 12, 12), {hole(2, 2, 8, 8)})});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_DOUBLE_EQ(setArea(r), 18);  // [5, 8] x [2, 8]
}

TEST(Cpsub, PiecesOfTheFirstPieceComeFirst) {
  const PolygonSet r = cpsub({box(0, 0, 10, 10)}, {box(4, -1, 5, 11), box(-1, 4, 11, 5)});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_DOUBLE_EQ(setArea(r), 81);
  EXPECT_LT(test::polygonArea(r[0]) + test::polygonArea(r[1]), 40);  // the left column first
}

TEST(Cpxor, Cases) {
  const Contour a = box(0, 0, 10, 10), far = box(20, 20, 21, 21);
  EXPECT_TRUE(sameList(cpxor({a}, {far}), {a, far}));
  EXPECT_TRUE(sameList(cpxor({a}, {box(4, 4, 6, 6)}), {withHoles(a, {hole(4, 4, 6, 6)})}));
  EXPECT_DOUBLE_EQ(setArea(cpxor({a}, {box(5, 5, 15, 15)})), 150);
}

// --- Many scattered polygons ---------------------------------------------------------------------

// 80 polygons in each set over a field of 30 x 30 cells: most stand alone, the others overlap one
// or more polygons of the other set.
std::pair<PolygonSet, PolygonSet> scatter(std::uint64_t seed) {
  test::Scatter s(seed);
  PolygonSet a = s.polygons(80, 30, 0.0);
  return {std::move(a), s.polygons(80, 30, 0.625)};
}

TEST(SetOperations, AScatterOfPolygonsKeepsItsFigures) {
  // Counts of polygons, rings and vertices, and the area, of each operation on one scatter: they
  // pin the results down, however the overlapping pairs are found and grouped.
  const auto [a, b] = scatter(1);
  struct Case {
    const char* name;
    PolygonSet (*op)(const PolygonSet&, const PolygonSet&);
    std::size_t polygons, rings, vertices;
    double area;
  };
  const Case cases[] = {
      {"union", cpuni, 133, 283, 2758, 126.30271062824309},
      {"intersection", cpint, 27, 27, 140, 2.0564989361169741},
      {"difference", cpsub, 80, 151, 1412, 62.284471223835624},
      {"exclusive-or", cpxor, 160, 310, 2898, 124.2462116921261},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PolygonSet r = c.op(a, b);
    EXPECT_EQ(r.size(), c.polygons);
    EXPECT_EQ(test::ringCount(r), c.rings);
    EXPECT_EQ(test::vertexCount(r), c.vertices);
    EXPECT_NEAR(setArea(r), c.area, 1e-9);
  }
}

TEST(Cpint, AScatterGivesTheIntersectionOfEveryPairInOrder) {
  const auto [a, b] = scatter(2);
  PolygonSet expected;
  for (const Contour& p : a) {
    for (const Contour& q : b) {
      const PolygonSet r = cpint({p}, {q});
      expected.insert(expected.end(), r.begin(), r.end());
    }
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_TRUE(sameList(cpint(a, b), expected));
}

TEST(Cpuni, AScatterPassesThePolygonsThatOverlapNothingThroughInOrder) {
  // The scatter's holes are too small to hold a polygon: two polygons overlap exactly when their
  // outer rings have area in common.
  const auto [a, b] = scatter(3);
  auto alone = [](const Contour& p, const PolygonSet& others) {
    for (const Contour& q : others) {
      if (!spint(extractpoly(p).outer, extractpoly(q).outer).empty()) return false;
    }
    return true;
  };
  PolygonSet lone;
  for (const Contour& p : a) {
    if (alone(p, b)) lone.push_back(p);
  }
  for (const Contour& q : b) {
    if (alone(q, a)) lone.push_back(q);
  }
  const PolygonSet r = cpuni(a, b);
  ASSERT_GT(r.size(), lone.size());
  EXPECT_GT(lone.size(), (a.size() + b.size()) / 2);
  const PolygonSet tail(r.end() - static_cast<std::ptrdiff_t>(lone.size()), r.end());
  EXPECT_TRUE(sameList(tail, lone));
  EXPECT_NEAR(setArea(r), setArea(a) + setArea(b) - setArea(cpint(a, b)), 1e-9);
}

}  // namespace
}  // namespace calvian::polygon
