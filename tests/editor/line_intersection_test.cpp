#include "editor/line_intersection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "editor/intrsect.h"

namespace calvian::editor {
namespace {

struct Shift {
  double x, y;
};
constexpr Shift kShifts[] = {{0, 0}, {512345.67, 4612345.89}};

LineVertices at(Shift s, LineVertices v) {
  for (double& x : v.x) x += s.x;
  for (double& y : v.y) y += s.y;
  return v;
}

// A zigzag crossed four times by a slanting line, in the same order along both.
TEST(LineIntersection, EveryCrossingCutInOrderWithHeights) {
  for (const Shift s : kShifts) {
    const LineVertices a =
        at(s, {{0.3, 2.1, 4.2, 5.9, 8.4}, {0.2, 4.1, 0.1, 3.8, 0.3}, {10, 14, 10, 14, 10}});
    const LineVertices b = at(s, {{-1.2, 9.3}, {1.3, 2.4}, {50, 71}});
    const std::vector<Crossing> found = crossingsInOrder(a, b);
    ASSERT_EQ(found.size(), 4u);
    const std::vector<Cut> cuts = cutAtCrossings(a, b);
    ASSERT_EQ(cuts.size(), 4u);
    for (std::size_t k = 0; k < cuts.size(); ++k) {
      EXPECT_EQ(found[k].i, k);
      const Cut& c = cuts[k];
      EXPECT_NEAR(c.x, found[k].x, 1e-9);
      EXPECT_EQ(c.kept1.x.back(), c.x);
      EXPECT_EQ(c.piece1.x.front(), c.x);
      EXPECT_EQ(c.kept2.y.back(), c.y);
      // The line's height runs straight along the cut segment: 10 + 4 * (y - 0.2) / 3.9 ...
      EXPECT_EQ(c.kept1.z.back(), c.piece1.z.front());
      EXPECT_NEAR(c.kept2.z.back(), 50 + 21 * (c.x - s.x + 1.2) / 10.5, 1e-7);
    }
    // The first cut's piece on the zigzag: 4 of its 5 vertices follow the crossing.
    EXPECT_EQ(cuts[0].kept1.x.size(), 2u);
    EXPECT_EQ(cuts[0].piece1.x.size(), 5u);
    const double t = (cuts[0].y - s.y - 0.2) / 3.9;
    EXPECT_NEAR(cuts[0].kept1.z[1], 10 + 4 * t, 1e-6);
    // Four cuts make five pieces of each line: four kept parts and the last piece.
    EXPECT_EQ(cuts[3].piece2.x.back(), b.x.back());
    EXPECT_EQ(cuts[3].piece1.x.back(), a.x.back());
  }
}

TEST(LineIntersection, TouchingEndsAndInnerVerticesEndTheLoop) {
  for (const Shift s : kShifts) {
    // A crossing exactly at the zigzag's inner vertex flags both of its segments: the first is
    // cut, the piece starts with the crossing and the vertex again, and the touching of the
    // two pieces at that vertex is no further cut.
    const LineVertices a = at(s, {{0, 2, 4}, {0, 2, 0}, {1, 3, 1}});
    const LineVertices b = at(s, {{2, 2}, {3.5, 0.5}, {7, 7}});
    EXPECT_EQ(crossingsInOrder(a, b).size(), 2u);
    const std::vector<Cut> cuts = cutAtCrossings(a, b);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].piece1.x.size(), 3u);
    EXPECT_EQ(cuts[0].piece1.x[1], a.x[1]);
    EXPECT_NEAR(cuts[0].kept1.z.back(), 3, 1e-9);
    // A line whose last vertex lies on the other: it keeps itself, the piece has no length.
    const LineVertices c = at(s, {{1.3, 2.7}, {2.6, 0}, {5, 6}});
    const LineVertices d = at(s, {{0.4, 4.9}, {0, 0}, {0, 0}});
    const std::vector<Cut> touch = cutAtCrossings(c, d);
    ASSERT_EQ(touch.size(), 1u);
    EXPECT_NEAR(touch[0].kept1.x.back(), c.x[1], 1e-9);
    EXPECT_NEAR(touch[0].piece1.x[0], touch[0].piece1.x[1], 1e-9);
    EXPECT_EQ(touch[0].piece2.x.back(), d.x[1]);
  }
}

// The pruned search gives what the full search of every pair gives, in the same order.
TEST(LineIntersection, PrunedSearchEqualsTheFullSearch) {
  for (const Shift s : kShifts) {
    LineVertices a, b;
    for (int k = 0; k < 300; ++k) {
      a.x.push_back(s.x + 0.37 * k + 0.8 * std::sin(1.7 * k));
      a.y.push_back(s.y + 3 * std::sin(0.11 * k) + 0.4 * std::cos(2.3 * k));
      a.z.push_back(k);
      b.x.push_back(s.x + 50 + 20 * std::cos(0.021 * k) + 0.3 * std::sin(3.1 * k));
      b.y.push_back(s.y + 20 * std::sin(0.021 * k) - 10 + 0.5 * std::cos(1.3 * k));
      b.z.push_back(-k);
    }
    Eigen::MatrixXd s1(299, 4), s2(299, 4);
    for (int k = 0; k < 299; ++k) {
      s1.row(k) << a.x[k], a.y[k], a.x[k + 1], a.y[k + 1];
      s2.row(k) << b.x[k], b.y[k], b.x[k + 1], b.y[k + 1];
    }
    const Intersections full = intrsect(s1, s2);
    std::vector<Crossing> expected;
    for (int j = 0; j < 299; ++j)
      for (int i = 0; i < 299; ++i)
        if (full.intsct(i, j))
          expected.push_back({std::size_t(i), std::size_t(j), full.x(i, j), full.y(i, j)});
    const std::vector<Crossing> pruned = crossingsInOrder(a, b);
    ASSERT_GT(expected.size(), 3u);
    ASSERT_EQ(pruned.size(), expected.size());
    for (std::size_t k = 0; k < pruned.size(); ++k) {
      EXPECT_EQ(pruned[k].i, expected[k].i);
      EXPECT_EQ(pruned[k].j, expected[k].j);
      EXPECT_EQ(pruned[k].x, expected[k].x);
      EXPECT_EQ(pruned[k].y, expected[k].y);
    }
    EXPECT_LE(cutAtCrossings(a, b).size(), expected.size());
  }
}

// The cut loop reuses the search before each cut; every cut must still be the first crossing a
// full search of the two remaining pieces finds away from the last cut point, and the loop must
// end where that search finds nothing more. Two random walks at survey coordinates cross often,
// also at several points of one segment and with touching vertices.
TEST(LineIntersection, ReusedSearchCutsWhereTheFullSearchWould) {
  const auto walk = [](unsigned seed, double x, double y) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> step(0, 4);
    LineVertices v;
    for (int k = 0; k < 600; ++k) {
      v.x.push_back(x += step(rng));
      v.y.push_back(y += step(rng));
      v.z.push_back(300 + 0.1 * k);
    }
    return v;
  };
  LineVertices a = walk(11, 512345.67, 4612345.89), b = walk(29, 512347.1, 4612343.2);
  // A vertex of b placed exactly on a vertex of a.
  b.x[300] = a.x[200];
  b.y[300] = a.y[200];
  const std::vector<Crossing> first = crossingsInOrder(a, b);
  ASSERT_GT(first.size(), 20u);
  const std::vector<Cut> cuts = cutAtCrossings(a, b);
  ASSERT_GT(cuts.size(), 10u);
  LineVertices pa = a, pb = b;
  double px = NAN, py = NAN;
  // The cut point's crossings, to the rounding of survey coordinates.
  const auto atCut = [&](const Crossing& k) {
    const double tol = 1e-11 * std::max({1.0, std::abs(px), std::abs(py)});
    return std::abs(k.x - px) <= tol && std::abs(k.y - py) <= tol;
  };
  for (const Cut& c : cuts) {
    std::vector<Crossing> full = crossingsInOrder(pa, pb);
    std::erase_if(full, atCut);
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(c.x, full.front().x);
    EXPECT_EQ(c.y, full.front().y);
    EXPECT_EQ(c.kept1.size(), full.front().i + 2);
    EXPECT_EQ(c.kept2.size(), full.front().j + 2);
    pa = c.piece1;
    pb = c.piece2;
    px = c.x;
    py = c.y;
  }
  if (cuts.size() < first.size()) {
    std::vector<Crossing> rest = crossingsInOrder(pa, pb);
    std::erase_if(rest, atCut);
    EXPECT_TRUE(rest.empty());
  }
}

TEST(LineIntersection, SingleSegmentsMeetWhereTheirLinesCross) {
  for (const Shift s : kShifts) {
    const LineVertices a = at(s, {{0, 2}, {0, 1}, {10, 11}});
    // Both short of P (5, 2.5): both lengthened, nothing split.
    const auto both = meetSingleSegments(a, at(s, {{5, 5}, {-3, -1}, {20, 22}}));
    ASSERT_TRUE(both);
    EXPECT_NEAR(both->x, s.x + 5, 1e-8);
    EXPECT_NEAR(both->y, s.y + 2.5, 1e-8);
    EXPECT_EQ(both->line1.x[0], a.x[0]);
    EXPECT_NEAR(both->line1.z[1], 12.5, 1e-8);
    EXPECT_NEAR(both->line2.y[1], s.y + 2.5, 1e-8);
    EXPECT_NEAR(both->line2.z[1], 25.5, 1e-8);
    EXPECT_FALSE(both->piece1 || both->piece2);
    // One passing P (5, 1.5) is split there; the other is lengthened at its first vertex.
    const auto tee =
        meetSingleSegments(at(s, {{5, 5}, {-3, 6}, {0, 9}}), at(s, {{7, 9}, {2.5, 3.5}, {1, 2}}));
    ASSERT_TRUE(tee);
    ASSERT_TRUE(tee->piece1);
    EXPECT_NEAR(tee->line1.y[1], s.y + 1.5, 1e-8);
    EXPECT_NEAR(tee->piece1->z[0], 4.5, 1e-8);
    EXPECT_EQ(tee->piece1->y[1], s.y + 6);
    EXPECT_FALSE(tee->piece2);
    EXPECT_NEAR(tee->line2.x[0], s.x + 5, 1e-8);
    EXPECT_NEAR(tee->line2.z[0], 0, 1e-8);
    EXPECT_EQ(tee->line2.x[1], s.x + 9);
    // Parallel segments, and a point, give nothing.
    EXPECT_FALSE(meetSingleSegments(a, at(s, {{1, 5}, {3, 5}, {0, 0}})));
    EXPECT_FALSE(meetSingleSegments(a, at(s, {{1}, {3}, {0}})));
  }
}

}  // namespace
}  // namespace calvian::editor
