/*
 * Tests the conversions between the ways of holding a polygon: a contour with NaN separators, a
 * list of pieces, an outer ring with its hole block, and a single outline with the holes linked
 * in. polysplit and polyjoin go from the first form to the second and back, extractpoly separates
 * outer ring and holes, and polycut runs the holes into the outer ring. Much of what is checked is
 * where stray or missing NaNs lead to empty pieces, and in which order polycut visits the holes.
 */
#include <gtest/gtest.h>

#include "platform/value/error.h"
#include "polygon/extractpoly.h"
#include "polygon/polycut.h"
#include "polygon/polysplit.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::kNaN;
using test::ring;
using test::sameContour;
using test::sameList;
using test::xy;

// Pieces of x alone (y mirrors x in these cases).
ContourList split(std::vector<double> x) {
  return polysplit(xy(x, x));
}
// Builds the expected pieces for split(); using x as y too puts the NaNs at the same places in
// both coordinates, which polysplit demands.
Contour same(std::vector<double> x) {
  return xy(x, x);
}

TEST(Polysplit, Pieces) {
  EXPECT_TRUE(sameList(split({1, 2, 3}), {same({1, 2, 3})}));
  EXPECT_TRUE(sameList(split({1, 2, kNaN, 3, 4}), {same({1, 2}), same({3, 4})}));
  // A NaN at the end closes the last piece without adding an empty one.
  EXPECT_TRUE(sameList(split({1, 2, kNaN, 3, 4, kNaN}), {same({1, 2}), same({3, 4})}));
  EXPECT_TRUE(sameList(split({kNaN, 1, 2}), {same({1, 2})}));
  // One leading NaN is dropped, as in the case above; the second then closes a piece with nothing
  // in it, so an empty contour comes first.
  EXPECT_TRUE(sameList(split({kNaN, kNaN, 1, 2}), {Contour{}, same({1, 2})}));
  EXPECT_TRUE(sameList(split({1, kNaN, kNaN, 2}), {same({1}), Contour{}, same({2})}));
  EXPECT_TRUE(sameList(split({5}), {same({5})}));
  EXPECT_TRUE(split({kNaN}).empty());  // no ring at all
}

TEST(Polysplit, Errors) {
  // An empty result means that polysplit did not throw.
  auto message = [](const Contour& c) -> std::string {
    try {
      polysplit(c);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message(Contour{}), "Latitude and longitude inputs must a vector");
  EXPECT_EQ(message(xy({1, 2}, {1, 2, 3})), "Inconsistent dimensions on lat and lon input");
  // The lengths agree here, so the error comes from the NaN that only the first coordinate has.
  EXPECT_EQ(message(xy({1, 2, kNaN}, {1, 2, 3})), "Lat and lon must have NaNs in same locations");
}

TEST(Polyjoin, PutsOneNanBetweenPieces) {
  EXPECT_TRUE(sameContour(polyjoin({xy({1, 2}, {5, 6}), xy({3, 4}, {7, 8})}),
                          xy({1, 2, kNaN, 3, 4}, {5, 6, kNaN, 7, 8})));
  EXPECT_TRUE(sameContour(polyjoin({}), Contour{}));
  EXPECT_TRUE(sameContour(polyjoin({same({1, 2})}), same({1, 2})));
  // Split and join give the canonical form.
  EXPECT_TRUE(sameContour(polyjoin(split({kNaN, 1, 2, kNaN, 3, kNaN})), same({1, 2, kNaN, 3})));
}

TEST(Extractpoly, OuterRingAndHoleBlock) {
  const Contour outer = ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  const ExtractedPolygon plain = extractpoly(outer);
  EXPECT_TRUE(sameContour(plain.outer, outer));
  EXPECT_TRUE(plain.holeBlock.empty());
  EXPECT_TRUE(plain.nanindx.empty());

  const ExtractedPolygon holed = extractpoly(same({0, 1, 2, kNaN, 3, 4, kNaN, 5}));
  EXPECT_TRUE(sameContour(holed.outer, same({0, 1, 2})));
  // The block starts at the first NaN of the input and gets a closing NaN even though the input
  // ends with 5.
  EXPECT_TRUE(sameContour(holed.holeBlock, same({kNaN, 3, 4, kNaN, 5, kNaN})));
  // Positions count within holeBlock, not within the input. Hole k lies strictly between
  // nanindx[k] and nanindx[k + 1]: 3 and 4 at positions 1 and 2, then 5 at position 4.
  EXPECT_EQ(holed.nanindx, (std::vector<std::size_t>{0, 3, 5}));
  EXPECT_TRUE(sameList(holed.holes(), {same({3, 4}), same({5})}));

  EXPECT_EQ(extractpoly(same({0, 1, kNaN})).holeCount(), 1u);  // an empty further hole
  // Unlike in polysplit, a leading NaN matters here: what precedes it is the outer ring, even when
  // empty, and what follows is a hole.
  const ExtractedPolygon leading = extractpoly(same({kNaN, 3, 4}));
  EXPECT_TRUE(leading.outer.empty());
  EXPECT_TRUE(sameList(leading.holes(), {same({3, 4})}));
}

const Contour kOuter = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

Contour holed(const Contour& outer, const ContourList& holes) {
  return withHoles(outer, holes);
}

TEST(Polycut, LinksAHoleAtTheNearestVertices) {
  const Contour hole = ring({{7, 7}, {9, 7}, {9, 9}, {7, 9}, {7, 7}});
  // The nearest pair is (10, 10) and (9, 9). The outline leaves the outer ring there, goes once
  // round the hole starting at (9, 9), repeats (9, 9), returns to (10, 10) and finishes the outer
  // ring. The hole's own start (7, 7) appears once, as its closing copy is dropped.
  EXPECT_TRUE(sameContour(polycut({holed(kOuter, {hole})}), ring({{0, 0},
                                                                  {10, 0},
                                                                  {10, 10},
                                                                  {9, 9},
                                                                  {7, 9},
                                                                  {7, 7},
                                                                  {9, 7},
                                                                  {9, 9},
                                                                  {9, 9},
                                                                  {10, 10},
                                                                  {0, 10},
                                                                  {0, 0}})));
}

TEST(Polycut, OnATieTheFirstPairWins) {
  const Contour hole = ring({{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}});
  // All four corner pairs are sqrt(32) apart, so (0, 0) with (4, 4) wins as the first. That corner
  // is also the closing vertex, and the outer ring is walked in full before the hole is entered.
  EXPECT_TRUE(sameContour(polycut({holed(kOuter, {hole})}), ring({{0, 0},
                                                                  {10, 0},
                                                                  {10, 10},
                                                                  {0, 10},
                                                                  {0, 0},
                                                                  {4, 4},
                                                                  {6, 4},
                                                                  {6, 6},
                                                                  {4, 6},
                                                                  {4, 4},
                                                                  {4, 4},
                                                                  {0, 0}})));
}

TEST(Polycut, EachHoleIsLinkedToTheContourVisitedLast) {
  // A lies nearest the outer ring; B lies nearer the outer ring (1.8) than A (5), but it is
  // linked to A, the contour visited last.
  const Contour a = ring({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
  const Contour b = ring({{1, 7}, {2, 7}, {2, 8.5}, {1, 8.5}, {1, 7}});
  // b is passed first, yet a is visited first because its distance to the outer ring is sqrt(2).
  // The tour nests: it leaves a at (2, 2) for (2, 7), goes round b, returns to (2, 2) and then
  // completes a. The link vertex is doubled on the way out of b, the last contour, but not on the
  // way out of a.
  EXPECT_TRUE(sameContour(polycut({holed(kOuter, {b, a})}), ring({{0, 0},
                                                                  {10, 0},
                                                                  {10, 10},
                                                                  {0, 10},
                                                                  {0, 0},
                                                                  {1, 1},
                                                                  {2, 1},
                                                                  {2, 2},
                                                                  {2, 7},
                                                                  {2, 8.5},
                                                                  {1, 8.5},
                                                                  {1, 7},
                                                                  {2, 7},
                                                                  {2, 7},
                                                                  {2, 2},
                                                                  {1, 2},
                                                                  {1, 1},
                                                                  {0, 0}})));
}

TEST(Polycut, SetsWithoutHolesAndEmptySets) {
  EXPECT_TRUE(polycut({}).empty());
  const Contour far = ring({{20, 20}, {21, 20}, {21, 21}, {20, 20}});
  // With no holes there is nothing to link, so the polygons are just joined with a NaN between
  // them.
  EXPECT_TRUE(sameContour(polycut({kOuter, far}), polyjoin({kOuter, far})));
  const Contour openOuter = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const Contour openHole = ring({{7, 7}, {9, 7}, {9, 9}, {7, 9}});
  const Contour hole = ring({{7, 7}, {9, 7}, {9, 9}, {7, 9}, {7, 7}});
  // Rings without a closing vertex must give the same outline as closed ones, which repeats the
  // linking of the first Polycut test.
  EXPECT_TRUE(
      sameContour(polycut({holed(openOuter, {openHole})}), polycut({holed(kOuter, {hole})})));
}

}  // namespace
}  // namespace calvian::polygon
