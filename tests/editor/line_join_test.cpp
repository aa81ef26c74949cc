#include "editor/line_join.h"

#include <gtest/gtest.h>

#include <cmath>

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

LineVertices reversedLists(LineVertices v) {
  return reversed(std::move(v));
}

LineVertices concat(const LineVertices& a, const LineVertices& b) {
  LineVertices out = a;
  out.x.insert(out.x.end(), b.x.begin(), b.x.end());
  out.y.insert(out.y.end(), b.y.begin(), b.y.end());
  out.z.insert(out.z.end(), b.z.begin(), b.z.end());
  return out;
}

void expectLists(const LineVertices& got, const LineVertices& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got.x[i], want.x[i]) << i;
    EXPECT_EQ(got.y[i], want.y[i]) << i;
    EXPECT_EQ(got.z[i], want.z[i]) << i;
  }
}

// A of four vertices and B of three, placed so that one chosen end of B lies 0.5 tol beside one
// chosen end of A; the joined line starts at the lower-numbered free end.
TEST(LineJoin, TheOrderOfTheEndsDecidesTheChain) {
  const double tol = 0.4;
  const LineVertices a0{
      {3.17, 5.92, 8.41, 11.06}, {2.08, 4.77, 3.95, 6.31}, {101.2, 102.4, 101.9, 103.3}};
  const LineVertices b0{{0, 2.63, 4.88}, {0, 1.94, -0.71}, {98.6, 99.1, 97.8}};
  struct Case {
    const char* what;
    bool aLast, bLast;  // which ends meet
  };
  const Case cases[] = {{"B's first at A's last: A then B", true, false},
                        {"A's first at B's last: B then A", false, true},
                        {"the two last: A then B reversed", true, true},
                        {"the two first: A reversed then B", false, false}};
  for (const Shift s : kShifts)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const LineVertices a = at(s, a0);
      // B moved so that its chosen end lies 0.12, 0.16 (0.2 = 0.5 tol) from A's chosen end.
      const std::size_t ia = c.aLast ? 3 : 0, ib = c.bLast ? 2 : 0;
      LineVertices b = b0;
      const double dx = a.x[ia] + 0.12 - b0.x[ib], dy = a.y[ia] - 0.16 - b0.y[ib];
      for (double& x : b.x) x += dx;
      for (double& y : b.y) y += dy;
      const Joined j = joinLines(a, b, tol);
      ASSERT_EQ(j.kind, Joined::Kind::Joined);
      LineVertices want;
      if (c.aLast && !c.bLast) want = concat(a, b);
      if (!c.aLast && c.bLast) want = concat(b, a);
      if (c.aLast && c.bLast) want = concat(a, reversedLists(b));
      if (!c.aLast && !c.bLast) want = concat(reversedLists(a), b);
      expectLists(j.line, want);  // both junction vertices stay
    }
}

TEST(LineJoin, AnIdenticalJunctionVertexOccursOnceAndMissingHeightsCountAsZero) {
  for (const Shift s : kShifts) {
    const LineVertices a = at(s, {{1.3, 4.7, 6.2}, {0.4, 2.9, 1.1}, {}});
    const LineVertices b = at(s, {{6.2, 9.8}, {1.1, 3.6}, {0, 12.5}});
    const Joined j = joinLines(a, b, 0.4);
    ASSERT_EQ(j.kind, Joined::Kind::Joined);
    expectLists(j.line, at(s, {{1.3, 4.7, 6.2, 9.8}, {0.4, 2.9, 1.1, 3.6}, {0, 0, 0, 12.5}}));
  }
}

TEST(LineJoin, RingsCloseWhereTheEndsAgreeExactly) {
  for (const Shift s : kShifts) {
    const LineVertices a = at(s, {{2.1, 5.6, 8.3}, {1.7, 4.9, 2.2}, {10, 11, 12}});
    // B runs from A's last vertex back to its first: one closed line.
    const LineVertices b = at(s, {{8.3, 4.4, 2.1}, {2.2, -1.3, 1.7}, {12, 13, 10}});
    const Joined ring = joinLines(a, b, 0.4);
    ASSERT_EQ(ring.kind, Joined::Kind::Joined);
    expectLists(
        ring.line,
        at(s, {{2.1, 5.6, 8.3, 4.4, 2.1}, {1.7, 4.9, 2.2, -1.3, 1.7}, {10, 11, 12, 13, 10}}));
    // Within the tolerance at both junctions, but no x agrees exactly: the error.
    LineVertices near = b;
    near.x.front() += 0.05;
    near.x.back() -= 0.07;
    EXPECT_EQ(joinLines(a, near, 0.4).kind, Joined::Kind::EndsDisagree);
  }
}

TEST(LineJoin, EndsThatDoNotMakeAChainChangeNothing) {
  for (const Shift s : kShifts) {
    const LineVertices a = at(s, {{2.1, 5.6, 8.3}, {1.7, 4.9, 2.2}, {10, 11, 12}});
    // Ends exactly the tolerance apart do not meet.
    const LineVertices b = at(s, {{8.3 + 0.29, 9.9}, {2.2 + 0.31, 5.1}, {1, 2}});
    const double gap = std::hypot(b.x[0] - a.x[2], b.y[0] - a.y[2]);
    EXPECT_EQ(joinLines(a, b, gap).kind, Joined::Kind::NoCommonEnds);
    EXPECT_EQ(joinLines(a, b, std::nextafter(gap, 1.0)).kind, Joined::Kind::Joined);
    // A closed line whose own ends meet, with a line far away: the ends of one line never pair.
    const LineVertices closed = at(s, {{0.3, 3.9, 2.2, 0.3}, {0.6, 0.8, 3.4, 0.6}, {5, 6, 7, 5}});
    const LineVertices far = at(s, {{11.2, 14.8}, {9.1, 7.3}, {1, 1}});
    EXPECT_EQ(joinLines(closed, far, 0.4).kind, Joined::Kind::NoCommonEnds);
    // The same closed line touched at its closing vertex: three ends meet, one is left free.
    const LineVertices touching = at(s, {{0.3, -2.6}, {0.6, -1.9}, {5, 4}});
    EXPECT_EQ(joinLines(closed, touching, 0.4).kind, Joined::Kind::OneFreeEnd);
  }
}

}  // namespace
}  // namespace calvian::editor
