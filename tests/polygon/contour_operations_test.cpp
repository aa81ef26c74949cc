#include "polygon/contour_operations.h"

#include <gtest/gtest.h>

#include "polygon/cleandata.h"
#include "polygon/polybool.h"
#include "polygon/sparea.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::kNaN;
using test::ring;
using test::sameList;
using test::xy;

// Square A and square B overlapping in the unit square [1,2] x [1,2].
const Contour kA = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
const Contour kB = ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
// A U shape open at the top and a bar across both of its arms.
const Contour kU = ring({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
const Contour kBar = ring({{0.5, 2}, {2.5, 2}, {2.5, 2.5}, {0.5, 2.5}, {0.5, 2}});

TEST(ContourOperations, IntersectionOfTwoSquaresStartsAtTheFirstCrossing) {
  const ContourList expected{xy({2, 2, 1, 1, 2}, {1, 2, 2, 1, 1})};
  EXPECT_TRUE(sameList(spint(kA, kB), expected));
  // Whatever direction the squares are entered in.
  EXPECT_TRUE(sameList(spint(reversed(kA), kB), expected));
  EXPECT_TRUE(sameList(spint(kA, reversed(kB)), expected));
  // A started inside B: the crossings are numbered the other way and the walk starts at the
  // second, which is the same point.
  EXPECT_TRUE(sameList(spint(ring({{2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 2}}), kB), expected));
}

TEST(ContourOperations, IntersectionOfTheUWithTheBarGivesTwoPieces) {
  const ContourList expected{xy({2, 2, 2.5, 2.5, 2}, {2.5, 2, 2, 2.5, 2.5}),
                             xy({1, 1, 0.5, 0.5, 1}, {2, 2.5, 2.5, 2, 2})};
  EXPECT_TRUE(sameList(spint(kU, kBar), expected));
}

TEST(ContourOperations, DifferenceOfTwoSquaresIsTheLShapedRest) {
  const ContourList expected{xy({2, 1, 1, 0, 0, 2, 2}, {1, 1, 2, 2, 0, 0, 1})};
  EXPECT_TRUE(sameList(spsub(kA, kB), expected));
  EXPECT_TRUE(sameList(spsub(reversed(kA), reversed(kB)), expected));
}

TEST(ContourOperations, DifferenceOfTheUAndTheBarCutsBothArms) {
  const ContourList expected{xy({2, 2.5, 2.5, 2, 2, 1, 1, 0.5, 0.5, 1, 1, 0, 0, 3, 3, 2, 2},
                                {2.5, 2.5, 2, 2, 1, 1, 2, 2, 2.5, 2.5, 3, 3, 0, 0, 3, 3, 2.5})};
  EXPECT_TRUE(sameList(spsub(kU, kBar), expected));
}

TEST(ContourOperations, UnionOfTwoSquaresIsOneOutline) {
  const ContourList expected{xy({2, 3, 3, 1, 1, 0, 0, 2, 2}, {1, 1, 3, 3, 2, 2, 0, 0, 1})};
  EXPECT_TRUE(sameList(spuni(kA, kB), expected));
  EXPECT_TRUE(sameList(spuni(reversed(kA), reversed(kB)), expected));
}

TEST(ContourOperations, UnionOfTheUAndTheBarEnclosesAHole) {
  const ContourList expected{xy({2, 1, 1, 0, 0, 3, 3, 2, 2, kNaN, 1, 2, 2, 1, 1},
                                {2.5, 2.5, 3, 3, 0, 0, 3, 3, 2.5, kNaN, 2, 2, 1, 1, 2})};
  EXPECT_TRUE(sameList(spuni(kU, kBar), expected));
}

const Contour kSquare = ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
const Contour kInner = ring({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}});
const Contour kFar = ring({{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}});
const Contour kCorner = ring({{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}});
const Contour kSide = ring({{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}});
const Contour kLine = ring({{0, 0}, {1, 1}, {2, 2}, {0, 0}});

TEST(ContourOperations, RingsThatDoNotCross) {
  using Op = ContourList (*)(const Contour&, const Contour&);
  struct Case {
    const char* name;
    Op op;
    Contour a, b;
    ContourList expected;
  };
  const Case cases[] = {
      {"int identical", spint, kSquare, reversed(kSquare), {kSquare}},
      {"int 1 inside 2", spint, kInner, kSquare, {kInner}},
      {"int 2 inside 1", spint, kSquare, kInner, {kInner}},
      {"int disjoint", spint, kSquare, kFar, {}},
      {"int touching at a corner", spint, kSquare, kCorner, {}},
      {"int sharing an edge", spint, kSquare, kSide, {}},
      {"int empty ring", spint, kSquare, Contour{}, {}},
      {"int collinear ring", spint, kLine, kSquare, {}},
      {"sub identical", spsub, kSquare, kSquare, {}},
      {"sub 1 inside 2", spsub, kInner, kSquare, {}},
      {"sub 2 inside 1: a hole",
       spsub,
       kSquare,
       kInner,
       {test::xy({0, 1, 1, 0, 0, kNaN, 0.25, 0.25, 0.75, 0.75, 0.25},
                 {0, 0, 1, 1, 0, kNaN, 0.25, 0.75, 0.75, 0.25, 0.25})}},
      {"sub disjoint", spsub, kSquare, kFar, {kSquare}},
      {"sub sharing an edge",
       spsub,
       kSquare,
       kSide,
       {ring({{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}})}},
      {"sub empty second", spsub, reversed(kSquare), Contour{}, {kSquare}},
      {"sub empty first", spsub, Contour{}, kSquare, {}},
      {"uni identical", spuni, kSquare, kSquare, {kSquare}},
      {"uni nested", spuni, kInner, kSquare, {kSquare}},
      {"uni disjoint", spuni, kSquare, reversed(kFar), {kSquare, kFar}},
      {"uni sharing an edge",
       spuni,
       kSquare,
       kSide,
       {ring({{2, 0}, {2, 1}, {0, 1}, {0, 0}, {2, 0}})}},
      {"uni one empty", spuni, Contour{}, kFar, {kFar}},
      {"uni both empty", spuni, Contour{}, Contour{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sameList(c.op(c.a, c.b), c.expected));
  }
}

TEST(ContourOperations, AVertexWhereOneRingTouchesAndTheOtherStaysInside) {
  // Ring 2 enters ring 1 through its top edge, runs to ring 1's corner (-2, 5), touches it from
  // inside and goes on inside. Along ring 1 that corner is the first crossing and the entry
  // point the last, so the corner's neighbour along ring 2 is not its neighbour along ring 1.
  const Contour c1 = ring({{0, 10}, {-2, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const Contour c2 = ring({{12, 19}, {-2, 5}, {5, 2}, {6, -3}, {14, -3}, {14, 19}, {12, 19}});
  EXPECT_NEAR(test::setArea(spint(c1, c2)), 82.6, 1e-12);
  EXPECT_NEAR(test::setArea(spuni(c1, c2)), 110 + 206 - 82.6, 1e-12);
  EXPECT_NEAR(test::setArea(spsub(c1, c2)), 110 - 82.6, 1e-12);
  EXPECT_NEAR(test::setArea(spsub(c2, c1)), 206 - 82.6, 1e-12);
}

TEST(ContourOperations, SharedStretchesAndTouchingVertices) {
  // A square inside the unit square, sharing part of its bottom edge.
  const Contour inside = ring({{0.2, 0}, {0.6, 0}, {0.6, 0.5}, {0.2, 0.5}, {0.2, 0}});
  EXPECT_TRUE(sameList(spint(kSquare, inside), {inside}));
  EXPECT_TRUE(sameList(spuni(kSquare, inside), {ring({{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}})}));
  const ContourList notched = spsub(kSquare, inside);
  ASSERT_EQ(notched.size(), 1u);
  EXPECT_DOUBLE_EQ(test::polygonArea(notched[0]), 0.8);

  // An arrow standing on the top edge with its two barbs: the union encloses the notch between
  // them as a hole; they have no area in common.
  const Contour arrow = ring({{0.2, 1}, {0.5, 1.5}, {0.8, 1}, {0.5, 2}, {0.2, 1}});
  EXPECT_TRUE(spint(kSquare, arrow).empty());
  const ContourList u = spuni(kSquare, arrow);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_TRUE(hasSeparator(u[0]));
  EXPECT_DOUBLE_EQ(test::polygonArea(u[0]), 1.15);
  EXPECT_TRUE(sameList(spsub(arrow, kSquare),
                       {ring({{0.8, 1}, {0.5, 2}, {0.2, 1}, {0.5, 1.5}, {0.8, 1}})}));

  // The same arrow pointing into the square: its head cuts the square into two pieces.
  const Contour dart = ring({{0.2, 1}, {0.5, 0.5}, {0.8, 1}, {0.5, 0.2}, {0.2, 1}});
  EXPECT_EQ(spsub(kSquare, dart).size(), 2u);
  EXPECT_DOUBLE_EQ(test::setArea(spsub(kSquare, dart)), 0.91);
}

TEST(ContourOperations, AnOpenRingIsClosedFirst) {
  const Contour openA = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_TRUE(sameList(spint(openA, kB), spint(kA, kB)));
  EXPECT_TRUE(sameList(spuni(openA, kB), spuni(kA, kB)));
}

TEST(ContourOperations, ResultsDoNotDependOnTheDirectionOfTheInput) {
  using Op = ContourList (*)(const Contour&, const Contour&);
  const std::pair<Contour, Contour> pairs[] = {{kA, kB}, {kU, kBar}, {kSquare, kInner}};
  for (Op op : {Op{spint}, Op{spsub}, Op{spuni}}) {
    for (const auto& [a, b] : pairs) {
      const ContourList expected = op(a, b);
      EXPECT_TRUE(sameList(op(reversed(a), b), expected));
      EXPECT_TRUE(sameList(op(a, reversed(b)), expected));
      EXPECT_TRUE(sameList(op(reversed(a), reversed(b)), expected));
    }
  }
}

TEST(ContourOperations, ResultRingsAreClosedAndOriented) {
  for (const Contour& piece : spint(kU, kBar)) {
    EXPECT_TRUE(isClosed(piece));
    EXPECT_LT(sparea(piece.x, piece.y), 0);  // counter-clockwise
  }
  const ContourList u = spuni(kU, kBar);
  ASSERT_EQ(u.size(), 1u);
  const std::size_t nan = 9;  // outer ring, NaN, hole
  const std::vector<double> hx(u[0].x.begin() + nan + 1, u[0].x.end());
  const std::vector<double> hy(u[0].y.begin() + nan + 1, u[0].y.end());
  EXPECT_GT(sparea(hx, hy), 0);  // the hole runs clockwise
}

// A ring that takes part in several operations may be handed on with its cleaned form; the
// results are those of the rings as given. The large ring has a repeated vertex and a vertex on a
// straight run, which cleaning removes.
TEST(ContourOperations, ACleanedRingHandedOnGivesTheSameResults) {
  const Contour large = ring({{512.31, 4603.77},
                              {547.02, 4601.18},
                              {547.02, 4601.18},
                              {561.4, 4622.93},
                              {549.87, 4640.05},
                              {538.6, 4651.5},
                              {527.33, 4662.95},
                              {506.12, 4648.2},
                              {512.31, 4603.77}});
  const Contour others[] = {
      ring({{540.1, 4595.3}, {566.8, 4610.4}, {551.2, 4619.9}, {540.1, 4595.3}}),  // crosses
      ring({{522.4, 4620.1}, {531.9, 4621.7}, {529.3, 4633.2}, {522.4, 4620.1}}),  // inside
      ring({{600.5, 4700.2}, {611.3, 4702.8}, {604.9, 4713.6}, {600.5, 4700.2}}),  // far off
      ring({{480.2, 4580.6}, {590.7, 4583.1}, {588.3, 4690.4}, {482.9, 4688.8}, {480.2, 4580.6}}),
  };
  const Contour cleanedLarge = cleandata(large);
  for (const Contour& other : others) {
    const Contour cleanedOther = cleandata(other);
    EXPECT_TRUE(sameList(spsub(other, CleanedRing{large, cleanedLarge}), spsub(other, large)));
    EXPECT_TRUE(sameList(spuni(CleanedRing{large, cleanedLarge}, CleanedRing{other, cleanedOther}),
                         spuni(large, other)));
    EXPECT_TRUE(sameList(spuni(CleanedRing{other, cleanedOther}, CleanedRing{large, cleanedLarge}),
                         spuni(other, large)));
  }
}

}  // namespace
}  // namespace calvian::polygon
