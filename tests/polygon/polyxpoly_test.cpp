/*
 * Exercises polyxpoly, which lists the points where two contours meet along with the segment of
 * each contour they lie on, and uniqueCrossings, which thins such a list. points() turns the
 * parallel arrays of a Crossings into rows that gtest can compare and print. Rows are compared
 * exactly and in order, so the tests pin down listing order and coordinate snapping as well as
 * geometry. The Filter tests also check how often a shared vertex is listed and what reversed
 * holds.
 */
#include "polygon/polyxpoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/value/error.h"
#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"
#include "test_support.h"

namespace calvian::polygon {
namespace {

using test::ring;
using Seg = std::array<std::size_t, 2>;

// seg holds zero-based segment numbers, first contour then second; segment k runs from vertex k to
// vertex k + 1. The defaulted equality compares doubles without a tolerance.
struct Point {
  double x, y;
  Seg seg;
  bool operator==(const Point&) const = default;
};

// gtest finds this operator by argument-dependent lookup when a comparison fails, so it has to
// stay in the same namespace as Point.
std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << p.x << ", " << p.y << ") on [" << p.seg[0] << " " << p.seg[1] << "]";
}

// Keeps the list order and relies on x, y and seg having the same length. The reversed member is
// not carried over, so tests that care about it check it separately.
std::vector<Point> points(const Crossings& c) {
  std::vector<Point> out;
  for (std::size_t k = 0; k < c.size(); ++k) out.push_back({c.x[k], c.y[k], c.seg[k]});
  return out;
}

// Counter-clockwise and closed; segment 0 is the bottom edge, running from x = 0 to x = 10, which
// is the edge the Filter tests touch.
const Contour kSquare = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

TEST(Polyxpoly, TwoCrossingSquaresMeetAtTwoPointsOrderedBySegment) {
  const Contour a = ring({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  const Contour b = ring({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}});
  // (2, 1) lies on the right side of a, segment 1, and the bottom of b, segment 0; (1, 2) lies on
  // the top of a, segment 2, and the left side of b, segment 3.
  EXPECT_EQ(points(polyxpoly(a, b)), (std::vector<Point>{{2, 1, {1, 0}}, {1, 2, {2, 3}}}));
}

TEST(Polyxpoly, APointAtAVertexIsListedOncePerSegmentUnlessUnique) {
  const Contour line1 = ring({{0, 0}, {1, 1}, {2, 0}});
  const Contour line2 = ring({{1, -1}, {1, 2}});
  // Vertex (1, 1) ends segment 0 of line1 and starts segment 1, so the vertical line meets it
  // twice. Unique keeps the first listed row, the one with segment 0.
  EXPECT_EQ(points(polyxpoly(line1, line2)), (std::vector<Point>{{1, 1, {0, 0}}, {1, 1, {1, 0}}}));
  EXPECT_EQ(points(polyxpoly(line1, line2, CrossingOption::Unique)),
            (std::vector<Point>{{1, 1, {0, 0}}}));
}

// expected holds coordinates in listing order, without segment numbers.
struct SegmentCase {
  const char* name;
  Contour a, b;
  std::vector<std::pair<double, double>> expected;
};

TEST(Polyxpoly, SegmentPairClasses) {
  // The tiny numbers choose the case. On the 5e10 slope the true crossing at y = 1 has x = 2e-11,
  // but the segment counts as vertical at x = 0. For the halfway crossing, both segments reach
  // exactly 0.5 at x = 32. In the last case the crossing comes to about 2 + 1e-12, between two
  // vertex coordinates, and the later one is taken.
  const SegmentCase cases[] = {
      {"collinear overlap: larger x first",
       ring({{0, 0}, {4, 2}}),
       ring({{2, 1}, {6, 3}}),
       {{4, 2}, {2, 1}}},
      {"vertical overlap: larger y first",
       ring({{0, 0}, {0, 4}}),
       ring({{0, 2}, {0, 6}}),
       {{0, 4}, {0, 2}}},
      {"collinear end to end", ring({{0, 0}, {2, 1}}), ring({{2, 1}, {4, 2}}), {{2, 1}}},
      {"vertical end to end: two equal points",
       ring({{0, 0}, {0, 2}}),
       ring({{0, 2}, {0, 5}}),
       {{0, 2}, {0, 2}}},
      {"parallel lines", ring({{0, 0}, {2, 0}}), ring({{0, 1}, {2, 1}}), {}},
      {"collinear apart", ring({{0, 0}, {1, 0}}), ring({{2, 0}, {3, 0}}), {}},
      {"slope 5e10 is vertical", ring({{0, 0}, {1e-10, 5}}), ring({{-1, 1}, {1, 1}}), {{0, 1}}},
      {"slope 1e-17 is horizontal",
       ring({{0, 0}, {10, 1e-16}}),
       ring({{5, -1}, {6, 1}}),
       {{5.5, 1e-16}}},  // y = 0 on the first segment, then snapped to its end vertex
      {"nearly parallel lines meeting at a shared end",
       ring({{0, 0}, {10, 7.5}}),
       ring({{2, 1.5 + 1e-9}, {10, 7.5}}),
       {{10, 7.5}}},
      {"nearly parallel segments crossing halfway",
       ring({{0, 0}, {64, 1}}),
       ring({{0, 0x1p-31}, {64, 1 - 0x1p-31}}),
       {{32, 0.5}}},
      {"a vertex 1e-11 beside the other segment does not touch it",
       ring({{0, 0}, {10, 0}}),
       ring({{5, 1e-11}, {5, 3}}),
       {}},
      {"a vertex on the other segment is the meeting point itself",
       ring({{0, 0}, {3, 1}}),
       ring({{1.5, 0.5}, {2.5, 4}}),
       {{1.5, 0.5}}},
      {"snapped onto the later vertex coordinate",
       ring({{0, 0}, {4, 0}}),
       ring({{2, -1}, {2 + 2e-12, 1}}),
       {{2 + 2e-12, 0}}},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Crossings r = polyxpoly(c.a, c.b);
    // Fatal on purpose: the loop below indexes expected by k, so unequal sizes must end the test
    // first.
    ASSERT_EQ(r.size(), c.expected.size());
    for (std::size_t k = 0; k < r.size(); ++k) {
      // Exact comparison, since a tolerance would hide whether a point was snapped to its vertex.
      EXPECT_EQ(r.x[k], c.expected[k].first);
      EXPECT_EQ(r.y[k], c.expected[k].second);
    }
  }
}

// Matching is case-sensitive and the given text must be a prefix of the option, so "fil" is
// accepted while "alls", longer than "all", is refused.
TEST(Polyxpoly, OptionsMatchByPrefixAndAreCheckedBeforeTheData) {
  EXPECT_EQ(parseCrossingOption("u"), CrossingOption::Unique);
  EXPECT_EQ(parseCrossingOption("fil"), CrossingOption::Filter);
  EXPECT_EQ(parseCrossingOption("all"), CrossingOption::All);
  for (const char* bad : {"ALL", "alls", "x"}) {
    SCOPED_TRACE(bad);
    try {
      parseCrossingOption(bad);
      // Reached only when nothing was thrown; without it a bad option that parsed would pass
      // unnoticed.
      FAIL();
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Valid options are 'all','unique' or 'filter'");
    }
  }
}

TEST(Polyxpoly, ErrorMessages) {
  // Gives the error text, or an empty string when the call succeeds, so comparing with "" asserts
  // that nothing was thrown.
  auto message = [](const Contour& a, const Contour& b, CrossingOption o) -> std::string {
    try {
      polyxpoly(a, b, o);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  };
  const Contour line = ring({{0, 0}, {2, 2}});
  const Contour cross = ring({{0, 2}, {2, 0}});
  // These open lines cross at (1, 1). The next check uses the same option on lines that do not
  // meet, and there no error is raised.
  EXPECT_EQ(message(line, cross, CrossingOption::Filter),
            "Line data cannot be filtered for polygon boolean operations");
  EXPECT_EQ(message(line, ring({{5, 5}, {6, 6}}), CrossingOption::Filter), "");
  EXPECT_EQ(message(Contour{}, cross, CrossingOption::All), "x and y inputs must be vectors");
  // Both coordinate lists have three values, so the length check passes and the differing NaN
  // positions, 1 and 2, cause the error.
  EXPECT_EQ(message(test::xy({0, test::kNaN, 1}, {0, 1, test::kNaN}), cross, CrossingOption::All),
            "Inconsistent NaN locations in x and y input");
  EXPECT_EQ(message(test::xy({0, 1}, {0}), cross, CrossingOption::All),
            "Inconsistent dimensions on x and y input");
}

TEST(Filterintpts, CrossingsOnOneSegmentComeNearestFirst) {
  // A zigzag crossing the bottom edge of the square four times, listed far point first.
  const Contour zigzag =
      ring({{8, -1}, {7, 1}, {6, -1}, {5, 1}, {4, -1}, {4, -3}, {8, -3}, {8, -1}});
  // Walking the zigzag meets x = 7.5 first, but along segment 0 of the square 4.5 is nearest its
  // start. The second segment number therefore falls from 3 to 0.
  const Crossings r = polyxpoly(kSquare, zigzag, CrossingOption::Filter);
  EXPECT_EQ(
      points(r),
      (std::vector<Point>{{4.5, 0, {0, 3}}, {5.5, 0, {0, 2}}, {6.5, 0, {0, 1}}, {7.5, 0, {0, 0}}}));
  EXPECT_TRUE(r.reversed.empty());
}

TEST(Filterintpts, AVertexTouchingFromOutsideIsDoubled) {
  // Vertex 1, the apex (5, 0), touches the bottom edge of the square while the rest of the
  // triangle stays below it.
  const Contour tip = ring({{8, -5}, {5, 0}, {2, -5}, {8, -5}});
  const Crossings r = polyxpoly(tip, kSquare, CrossingOption::Filter);
  // The square runs counter-clockwise and both contours lie on the same side around the point:
  // the two copies are numbered backwards along the square.
  EXPECT_EQ(points(r), (std::vector<Point>{{5, 0, {1, 0}}, {5, 0, {0, 0}}}));
  // One entry covers the pair of copies.
  EXPECT_EQ(r.reversed, (std::vector<std::size_t>{0}));
}

TEST(Filterintpts, AVertexWhereTheContourCrossesComesOnce) {
  // The contour goes up through the bottom edge at its own vertex (5, 0), shared by segments 0 and
  // 1, and comes back down at x = 4 in the middle of segment 3. The vertex is listed once, under
  // segment 0.
  const Contour c1 = ring({{5, -5}, {5, 0}, {5, 5}, {4, 5}, {4, -5}, {5, -5}});
  const Crossings r = polyxpoly(c1, kSquare, CrossingOption::Filter);
  EXPECT_EQ(points(r), (std::vector<Point>{{5, 0, {0, 0}}, {4, 0, {3, 0}}}));
  EXPECT_TRUE(r.reversed.empty());
}

TEST(Filterintpts, TheEndsOfASharedStretchAreKeptOnceWhenTheContourStaysOutside) {
  // Segment 2, from (8, 0) to (2, 0), runs along the bottom edge of the square, so the two
  // contours share a stretch and not just points.
  const Contour below = ring({{2, -5}, {8, -5}, {8, 0}, {2, 0}, {2, -5}});
  const Crossings r = polyxpoly(below, kSquare, CrossingOption::Filter);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r.x, (std::vector<double>{8, 2}));
  EXPECT_TRUE(r.reversed.empty());
}

// Lists whose points lie apart are kept as they are without grouping; every list gives what
// grouping the sorted rows gives: of each group of points within the tolerance, the first in
// list order, the list order kept.
TEST(UniqueCrossings, KeepsTheFirstOfEveryGroupWhetherOrNotAnyPointsAreClose) {
  const double tol = kFineTol, x0 = 312.271, y0 = -41.09;
  // The reference answer. Row r is raw entry n - 1 - r, so the kept indices are mapped back the
  // same way and then sorted to restore list order.
  auto grouped = [&](const Crossings& raw) {
    const std::size_t n = raw.size();
    std::vector<Row2> rows(n);
    for (std::size_t r = 0; r < n; ++r) rows[r] = {raw.x[n - 1 - r], raw.y[n - 1 - r]};
    std::vector<std::size_t> keep;
    for (std::size_t r : uniqueerrRows(rows, tol).ndx) keep.push_back(n - 1 - r);
    std::sort(keep.begin(), keep.end());
    Crossings out;
    for (std::size_t k : keep) out.push(raw.seg[k][0], raw.seg[k][1], raw.x[k], raw.y[k]);
    return out;
  };
  // In the third list the first and last points are within tol of each other, but the middle one
  // sorts between them by x and is 7 away in y, so grouping sorted neighbours does not join them.
  // The fourth is a chain whose steps are within tol though its ends are 1.2 * tol apart.
  const std::vector<std::vector<std::array<double, 2>>> cases{
      {{x0, y0}, {x0 + 2.5, y0 - 1}, {x0 - 0.75, y0 + 3}},
      {{x0, y0}, {x0 + 2.5, y0 - 1}, {x0, y0}},
      {{x0, y0}, {x0 + 0.5 * tol, y0 + 7}, {x0 + 0.75 * tol, y0 + 0.25 * tol}},
      {{x0, y0}, {x0 + 0.6 * tol, y0}, {x0 + 1.2 * tol, y0}, {x0 + 5, y0}},
      {{0.0, y0}, {-0.0, y0}, {x0, 0.0}},
      {{x0, y0}, {std::nan(""), y0}, {x0 + 2, y0}}};
  for (std::size_t c = 0; c < cases.size(); ++c) {
    Crossings raw;
    for (std::size_t k = 0; k < cases[c].size(); ++k) {
      // Gives every entry its own segment pair, for three points {0, 3}, {1, 2}, {2, 1}, so
      // comparing seg shows which entry survived.
      raw.push(k, cases[c].size() - k, cases[c][k][0], cases[c][k][1]);
    }
    const Crossings got = uniqueCrossings(raw, tol), want = grouped(raw);
    ASSERT_EQ(got.size(), want.size()) << "case " << c;
    EXPECT_EQ(got.seg, want.seg) << "case " << c;
    // Compares bytes because == would accept -0.0 for 0.0 and reject a NaN that was kept
    // unchanged.
    EXPECT_TRUE(std::memcmp(got.x.data(), want.x.data(), got.size() * sizeof(double)) == 0 &&
                std::memcmp(got.y.data(), want.y.data(), got.size() * sizeof(double)) == 0)
        << "case " << c;
  }
}

}  // namespace
}  // namespace calvian::polygon
