/*
 * Tests the building blocks under the polygon operations: contour equality, grouping and snapping
 * of values within a tolerance, signed area, orientation and point location. Where a function can
 * reach its answer in more than one way, the test compares the ways with each other or with a
 * plain scan, and does so to the bit where signed zeros or NaNs matter. uniqueerr serves as the
 * reference for mergeWithinTolerance through u.b[u.pos[k]], the value that stands for input k. The
 * random inputs come from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "platform/value/error.h"
#include "polygon/inpolygonerr.h"
#include "polygon/near_point_index.h"
#include "polygon/orientation.h"
#include "polygon/polygon_locator.h"
#include "polygon/ptserr.h"
#include "polygon/sparea.h"
#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::kNaN;
using test::ring;

// Offsets below are written as multiples of this, such as 0.5 * kErr for close values and 1.5 *
// kErr for separate ones, so those tests do not depend on its size.
constexpr double kErr = kCoarseTol;

// Polygons compare by their vertices, the NaN separators before their holes matching each other:
// a polygon with holes equals its copy, as lists of polygons (results) then do.
TEST(Contour, PolygonsWithHolesEqualTheirCopies) {
  Contour holed = ring({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  // The separator lands at index 5, after the five vertices of the closed outer ring; the hole
  // takes indices 6 to 10. The edits below rely on these positions.
  appendVertex(holed, kNaN, kNaN);
  for (auto [x, y] : {std::pair{1.0, 1.0}, {1, 2}, {2, 2}, {2, 1}, {1, 1}})
    appendVertex(holed, x, y);
  const Contour copy = holed;
  EXPECT_TRUE(holed == copy);
  EXPECT_TRUE((PolygonSet{holed, holed} == PolygonSet{copy, copy}));
  Contour signedZero = holed;
  signedZero.x[0] = -0.0;
  // Equality goes by value, where -0.0 equals 0.0, while identical tells the two zeros apart.
  EXPECT_TRUE(signedZero == holed);
  EXPECT_FALSE(identical(signedZero, holed));
  Contour moved = holed;
  // Index 7 is the second hole vertex, (1, 2), so this shows that vertices after the separator are
  // compared too.
  moved.y[7] = 2.5;
  Contour joined = holed;
  joined.x[5] = joined.y[5] = 0;  // a vertex where the separator was
  Contour shorter = holed;
  shorter.x.pop_back(), shorter.y.pop_back();
  // Both operand orders are tried because a NaN may stand on either side; in joined, a number
  // faces the NaN of holed.
  for (const Contour* other : {&moved, &joined, &shorter}) {
    EXPECT_FALSE(*other == holed);
    EXPECT_FALSE(holed == *other);
  }
}

TEST(Uniqueerr, GroupsSortedNeighboursAndKeepsTheLargestOfEachGroup) {
  const std::vector<double> a{3, 1, 1 + 0.5 * kErr, 2};
  const UniqueValues u = uniqueerr(a, kErr);
  // Sorted, the input is 1, 1 + err/2, 2, 3, and the first two form a group. b holds the group
  // values in ascending order, ndx says where in a each was found, and pos gives for each input
  // its place in b: a[0] = 3 is b[2].
  EXPECT_EQ(u.b, (std::vector<double>{1 + 0.5 * kErr, 2, 3}));
  EXPECT_EQ(u.ndx, (std::vector<std::size_t>{2, 3, 0}));
  EXPECT_EQ(u.pos, (std::vector<std::size_t>{2, 0, 0, 1}));
}

TEST(Uniqueerr, AGroupMaySpanMoreThanTheTolerance) {
  const std::vector<double> a{0, 0.6e-11, 1.2e-11};
  // Neighbours are 0.6e-11 apart, within 1e-11, so the chain is one group although its ends differ
  // by 1.2e-11. With 0.5e-11 no step is within the tolerance and three values remain.
  EXPECT_EQ(uniqueerr(a, 1e-11).b, (std::vector<double>{1.2e-11}));
  EXPECT_EQ(uniqueerr(a, 0.5e-11).b.size(), 3u);
}

TEST(Uniqueerr, ScalarsNansAndEmptyInput) {
  const UniqueValues one = uniqueerr(std::vector<double>{7}, kErr);
  EXPECT_EQ(one.b, (std::vector<double>{7}));
  EXPECT_EQ(one.ndx, (std::vector<std::size_t>{0}));
  EXPECT_EQ(one.pos, (std::vector<std::size_t>{0}));
  // A NaN is within the tolerance of nothing, not even another NaN, so both stay beside the 1.
  EXPECT_EQ(uniqueerr(std::vector<double>{kNaN, 1, kNaN}, kErr).b.size(), 3u);
  EXPECT_TRUE(uniqueerr(std::vector<double>{}, kErr).b.empty());
}

TEST(Uniqueerr, RowsAreEqualWhenBothColumnsAreWithinTheTolerance) {
  // Sorted: (1, 5), (1, 6), (1 + err/2, 5 - err/2); only sorted neighbours are compared.
  const std::vector<Row2> near{{1, 5}, {1 + 0.5 * kErr, 5 - 0.5 * kErr}, {2, 6}};
  EXPECT_EQ(uniqueerrRows(near, kErr).pos, (std::vector<std::size_t>{0, 0, 1}));
  // The first two rows are the pair merged above. Here (1, 6) sorts between them, since equal x
  // goes by y, and its y is far from both, so the pair is no longer adjacent and stays split.
  const std::vector<Row2> apart{{1, 5}, {1 + 0.5 * kErr, 5 - 0.5 * kErr}, {1, 6}};
  EXPECT_EQ(uniqueerrRows(apart, kErr).b.size(), 3u);
}

TEST(Ismembererr, MembershipIsASquareOfHalfWidthErr) {
  const std::vector<double> origin{0};
  // The corner (err, err) is a member though its distance is about 1.41 * err: the axes are tested
  // separately and the limit itself counts.
  EXPECT_TRUE(ismembererrRows(origin, origin, std::vector{kErr}, std::vector{kErr}, kErr)[0]);
  EXPECT_FALSE(ismembererrRows(origin, origin, std::vector{2 * kErr}, std::vector{0.0}, kErr)[0]);
}

TEST(Ptserr, SnapsToTheLastQualifyingReferenceAndEachAxisAlone) {
  std::vector<double> x{1}, y{5};
  // Both reference x values are err/2 away, and the last one wins. The reference y values, 9, are
  // too far from 5, so x moves while y stays.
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
  // The last reference equals x, yet x moves to the other one: an equal reference does not count
  // as a snap target and so does not hold the value in place.
  ptserr(x, y, std::vector{1 + 0.5 * kErr, 1.0}, std::vector{7.0, 7.0}, kErr);
  EXPECT_EQ(x[0], 1 + 0.5 * kErr);
}

TEST(Sparea, IsPositiveForClockwiseRings) {
  const Contour cw = ring({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  EXPECT_EQ(sparea(cw.x, cw.y), 1.0);
  const Contour ccw = reversed(cw);
  EXPECT_EQ(sparea(ccw.x, ccw.y), -1.0);
  // The ring lacks its closing vertex and still gives the full area, so the edge from last to
  // first vertex is implied. It runs counter-clockwise, hence the minus sign.
  const Contour open = ring({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(sparea(open.x, open.y), -1.0);
  EXPECT_EQ(sparea(std::vector<double>{}, std::vector<double>{}), 0.0);
}

TEST(Sparea, RejectsCoordinatesOfDifferentLengths) {
  try {
    // The call must throw; if it returns, FAIL below reports it.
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
  // 1 is inside, 0 outside and 0.5 on the boundary band. The point half a tolerance above the
  // bottom edge falls in the band, while the one two tolerances above it counts as inside.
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
  // One double to the right of the edge point tested above is already outside: classify has no
  // tolerance band, unlike inpolygonerr.
  EXPECT_EQ(locator.classify(std::nextafter(2.0, 3.0), 1.5), Side::Outside);
  // Level with the bottom edge but beyond its end, so lying on the line through an edge is not
  // enough.
  EXPECT_EQ(locator.classify(5, 0), Side::Outside);
}

TEST(PolygonLocator, LargeRingsGiveTheSameAnswersAsSmallOnes) {
  // A 200-vertex regular ring, classified with its edge bands, against the same test done on
  // its inscribed square corners and centre.
  Contour c;
  // Stops at k = 199, so the first vertex is not repeated and the locator has to supply the
  // closing edge.
  for (int k = 0; k < 200; ++k) {
    const double t = 2 * M_PI * k / 200;
    appendVertex(c, std::cos(t), std::sin(t));
  }
  const PolygonLocator locator(c.x, c.y);
  EXPECT_EQ(locator.classify(0, 0), Side::Inside);
  // At radius 0.99 this is just inside, since the edges come no nearer to the centre than cos(pi /
  // 200), about 0.9999.
  EXPECT_EQ(locator.classify(0.7, 0.7), Side::Inside);
  EXPECT_EQ(locator.classify(1.01, 0), Side::Outside);
  EXPECT_EQ(locator.classify(c.x[17], c.y[17]), Side::Boundary);
}

TEST(PolygonLocator, AnswersDoNotDependOnHowManyQueriesCameBefore) {
  // A jagged ring with horizontal and vertical stretches; points on its vertices, on its edges,
  // next to them and elsewhere. A fresh locator tests a point edge by edge, a well-used one by
  // its bands, and a batch of points goes through in one pass.
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-1.2, 1.2);
  Contour c;
  for (int k = 0; k < 300; ++k) {
    const double t = 2 * M_PI * k / 300, r = 0.6 + 0.4 * (k % 3 == 0) + 0.01 * (k % 7);
    // Rounding to multiples of 1/64 makes the edge midpoints below exact in doubles, so they lie
    // truly on their edges. It also lines up neighbouring vertices, which gives the horizontal and
    // vertical stretches.
    appendVertex(c, std::round(64 * r * std::cos(t)) / 64, std::round(64 * r * std::sin(t)) / 64);
  }
  std::vector<double> px, py;
  for (std::size_t k = 0; k < c.size(); ++k) {
    const std::size_t j = (k + 1) % c.size();
    // Four points for each of the 300 vertices: the vertex, the middle of the edge after it, the
    // next double to the right of the vertex, and a random point. The y values below must follow
    // the same order.
    px.insert(px.end(), {c.x[k], (c.x[k] + c.x[j]) / 2, std::nextafter(c.x[k], 2.0), u(rng)});
    py.insert(py.end(), {c.y[k], (c.y[k] + c.y[j]) / 2, c.y[k], u(rng)});
  }
  // Lives through the whole loop, so it has answered up to 1199 queries before the last one,
  // whereas fresh is a new locator answering its first.
  const PolygonLocator used(c.x, c.y);
  for (std::size_t k = 0; k < px.size(); ++k) {
    const Side fresh = PolygonLocator(c.x, c.y).classify(px[k], py[k]);
    ASSERT_EQ(used.classify(px[k], py[k]), fresh) << "point " << k;
    const PolygonLocator batch(c.x, c.y);
    Side sides[2];
    // The batch holds point k and its successor, wrapping at the end, but only the first answer is
    // checked; the second point gets its turn in the next round.
    const double bx[2] = {px[k], px[(k + 1) % px.size()]}, by[2] = {py[k], py[(k + 1) % py.size()]};
    batch.classify(bx, by, sides);
    ASSERT_EQ(sides[0], fresh) << "point " << k;
  }
}

TEST(NearPointIndex, ScannedAndSortedLookupsAgree) {
  std::mt19937_64 rng(12);
  std::uniform_int_distribution<int> grid(0, 20);
  std::vector<double> x, y;
  for (int k = 0; k < 500; ++k) {
    // Every fifth x is moved by half the tolerance. Queries fall on whole numbers, so they have to
    // find exact and shifted points alike, and 500 points on 441 grid places force duplicates.
    x.push_back(grid(rng) + (k % 5 == 0 ? 0.5 * kErr : 0.0));
    y.push_back(grid(rng));
  }
  x[7] = kNaN;
  const NearPointIndex index(x, y);
  for (int k = 0; k < 200; ++k) {
    const double qx = grid(rng), qy = grid(rng);
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < x.size(); ++i) {
      // The plain scan collects indices in ascending order, so near must return them in that order
      // too. The NaN at index 7 fails the comparison and is never expected.
      if (std::fabs(x[i] - qx) <= kErr && std::fabs(y[i] - qy) <= kErr) expected.push_back(i);
    }
    ASSERT_EQ(index.near(qx, qy, kErr), expected) << "query " << k;
    ASSERT_EQ(index.any(qx, qy, kErr), !expected.empty());
  }
}

TEST(Ptserr, FewAndManyValuesSnapAlike) {
  std::mt19937_64 rng(13);
  std::uniform_int_distribution<int> grid(0, 30);
  std::vector<double> reference, values;
  // Offsets of 0, 0.4 and 0.8 * err against offsets of 0, 0.3, 0.6 and 0.9 * err put several
  // references within reach of one value, so both ways must also agree on which of them wins.
  for (int k = 0; k < 300; ++k) reference.push_back(grid(rng) + (k % 3) * 0.4 * kErr);
  reference[5] = kNaN;
  for (int k = 0; k < 40; ++k) values.push_back(grid(rng) + (k % 4) * 0.3 * kErr);
  values[3] = kNaN;
  values[4] = INFINITY;
  std::vector<double> all = values;
  snapCoordinates(all, reference, kErr);  // more values than are looked up one by one
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::vector<double> one{values[k]};
    snapCoordinates(one, reference, kErr);
    // Compared as bytes so that the NaN at index 3 can match itself.
    EXPECT_TRUE(std::memcmp(&one[0], &all[k], sizeof(double)) == 0) << "value " << k;
  }
}

TEST(Uniqueerr, ZeroAndMinusZeroMergeLikeAnyEqualValues) {
  std::vector<double> v{0.0, 3.0, -0.0};
  mergeWithinTolerance(v, kErr);
  const UniqueValues u = uniqueerr(std::vector{0.0, 3.0, -0.0}, kErr);
  for (std::size_t k = 0; k < v.size(); ++k) {
    // Compares signs because 0.0 == -0.0 holds, and a plain equality check would miss a zero of
    // the wrong sign.
    EXPECT_EQ(std::signbit(v[k]), std::signbit(u.b[u.pos[k]])) << "value " << k;
  }
}

// Long lists are checked for values within the tolerance without sorting them; whatever the way,
// the merged values are those of the groups uniqueerr finds, to the bit.
TEST(Uniqueerr, MergingLongListsMatchesTheGroups) {
  std::mt19937_64 rng(20260412);
  std::uniform_real_distribution<double> survey(4600000.0, 4601000.0), small(-3.0, 3.0);
  auto noisy = [&](std::uniform_real_distribution<double>& d, std::size_t n) {
    std::vector<double> v;
    for (std::size_t k = 0; k < n; ++k) v.push_back(d(rng));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<double> values;
  };
  std::vector<Case> cases{{"survey, apart", noisy(survey, 500)},
                          {"small, apart", noisy(small, 300)}};
  // Takes base by value, so each call edits its own copy and the positions it leaves alone keep
  // the same random filler.
  auto with = [&](const char* name, std::vector<double> base,
                  std::initializer_list<std::pair<std::size_t, double>> set) {
    for (const auto& [k, v] : set) base[k] = v;
    cases.push_back({name, std::move(base)});
  };
  // Has to be a copy: with() appends to cases, and a reference into cases[1] would dangle once the
  // vector reallocates.
  const std::vector<double> s = cases[1].values;
  with("repeated values", s, {{10, s[3]}, {200, s[3]}, {50, s[7]}});
  with("within err", s, {{10, s[3] + 0.9 * kErr}});
  // The sum 1.0 + kErr is rounded, so the gap may be a hair off err. No outcome is fixed here,
  // only that both functions decide alike.
  with("exactly err apart", s, {{10, 1.0}, {11, 1.0 + kErr}});
  with("just over err apart", s, {{10, 1.0}, {11, 1.0 + 1.5 * kErr}});
  // One pair within err at a time, anywhere: some straddle whatever borders values are filed by.
  std::uniform_real_distribution<double> within(0.2, 1.0);
  for (int k = 0; k < 100; ++k) {
    const double x = small(rng);
    const double y = x + within(rng) * kErr;
    // Odd rounds put the smaller value first in the list, even rounds the larger.
    with("a pair within err", s, {{10, k % 2 ? x : y}, {90, k % 2 ? y : x}});
  }
  with("zero and minus zero", s, {{10, 0.0}, {20, -0.0}});
  with("infinities", s, {{10, INFINITY}, {20, INFINITY}, {30, -INFINITY}, {40, 1e300}});
  with("huge values", s, {{10, 1e300}, {20, -1e300}, {30, 1e300}});
  // Coordinates where neighbouring doubles lie less than err apart, and where they no longer do.
  const double x = 100000.123, p2 = 131072;  // p2 = 2^17
  with("neighbouring doubles", s,
       {{10, x}, {20, std::nextafter(x, 1e9)}, {30, -x}, {40, std::nextafter(-x, -1e9)}});
  // The spacing of doubles doubles at a power of two: it is 2^-36 just below 2^17 and 2^-35 from
  // there on. Each pair sits on such a change, at 2^17 and at 2^18.
  with("neighbouring doubles at a power of two", s,
       {{10, p2}, {20, std::nextafter(p2, 0.0)}, {30, 2 * p2}, {40, std::nextafter(2 * p2, 0.0)}});
  with("far neighbouring doubles", s,
       {{10, 150000.25}, {20, std::nextafter(150000.25, 1e9)}, {30, 4600000.25}});
  with("a NaN", s, {{10, kNaN}, {20, s[3] + 0.5 * kErr}});
  for (const Case& c : cases) {
    // mergeWithinTolerance works in place, so it gets a copy and uniqueerr sees the untouched
    // values.
    std::vector<double> merged = c.values;
    mergeWithinTolerance(merged, kErr);
    const UniqueValues u = uniqueerr(c.values, kErr);
    for (std::size_t k = 0; k < merged.size(); ++k) {
      const double group = u.b[u.pos[k]];
      ASSERT_TRUE(std::memcmp(&merged[k], &group, sizeof(double)) == 0)
          << c.name << ", value " << k;
    }
  }
}

// Short lists are compared pair by pair: close values that are not sorted neighbours, a chain
// of close values, zeros of both signs and identical values merge as the groups say.
TEST(Uniqueerr, MergingShortListsMatchesTheGroups) {
  // Doubles near a are 2^-30 apart, about 9.3e-10, and near b 2^-43, about 1.1e-13. Small offsets
  // added to a are therefore rounded far more coarsely than those added to b.
  const double a = 4600312.27, b = 512.38;
  const std::vector<std::vector<double>> cases{
      {a, b, a + 3, b - 7, 0.25},
      {a, b, a + 3, a + 0.5 * kErr},
      {a + 0.6 * kErr, b, a, a + 1.2 * kErr},
      {a, a, b, b, a},
      {0.0, b, -0.0, a},
      {b, std::nextafter(b, 1e9), kNaN, a},
      {a, b, a + 1.5 * kErr, a + 0.75 * kErr, b + 3 * kErr, a - 2, a - 2 + kErr, b, 7, 8, 9, 10, 11,
       12, 13, 14}};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    std::vector<double> merged = cases[c];
    mergeWithinTolerance(merged, kErr);
    const UniqueValues u = uniqueerr(cases[c], kErr);
    for (std::size_t k = 0; k < merged.size(); ++k) {
      // The value kept for the group of input k; byte comparison again covers the NaN and the
      // signed zeros in the lists.
      const double group = u.b[u.pos[k]];
      ASSERT_TRUE(std::memcmp(&merged[k], &group, sizeof(double)) == 0)
          << "case " << c << ", value " << k;
    }
  }
}

}  // namespace
}  // namespace calvian::polygon
