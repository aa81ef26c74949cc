/*
 * Checks the rounding of a corner between two segments by an arc on the side of a picked point,
 * and the heights spread along that arc. Each case runs at the origin and again at large plan
 * coordinates. The result is optional, so a test asserts it before reading the centre, tangent
 * points or vertices.
 */
#include "editor/fillet_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::editor {
namespace {

struct Shift {
  double x, y;
};
// Near 4.6 million neighbouring doubles lie about 1e-9 apart, so the 1e-8 tolerances leave room
// for only about ten such steps.
constexpr Shift kShifts[] = {{0, 0}, {512345.67, 4612345.89}};

std::array<double, 2> at(Shift s, double x, double y) {
  return {s.x + x, s.y + y};
}

TEST(FilletGeometry, FourCentresOnARightAngleCross) {
  struct Case {
    double px, py;
    int centre;
    double cx, cy;
  };
  // The lines cross at (0, 5) and the centre lies 2 from both, in the picked point's quadrant: (1,
  // 6) gives (0 + 2, 5 + 2) = (2, 7).
  const Case cases[] = {{1, 6, 1, 2, 7}, {1, 4, 2, 2, 3}, {-1, 4, 3, -2, 3}, {-1, 6, 4, -2, 7}};
  for (const Shift s : kShifts)
    for (const Case& c : cases) {
      const auto f =
          filletOf(at(s, 0, 0), at(s, 0, 10), at(s, -10, 5), at(s, 10, 5), at(s, c.px, c.py), 2);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->centre, c.centre);
      EXPECT_NEAR(f->centrePoint[0], s.x + c.cx, 1e-8);
      EXPECT_NEAR(f->centrePoint[1], s.y + c.cy, 1e-8);
      ASSERT_EQ(f->x.size(), 158u);
      // The tangent points, and the arc between them from the first line's to the second's
      // or the other way round.
      EXPECT_NEAR(f->t1[0], s.x, 1e-8);
      EXPECT_NEAR(f->t1[1], s.y + c.cy, 1e-8);
      EXPECT_NEAR(f->t2[0], s.x + c.cx, 1e-8);
      EXPECT_NEAR(f->t2[1], s.y + 5, 1e-8);
      // The arc may run either way, so the flag decides which end, 0 or 157, belongs to the first
      // line.
      const std::size_t first = f->startsAtFirst ? 0 : 157, second = 157 - first;
      EXPECT_NEAR(f->x[first], f->t1[0], 1e-8);
      EXPECT_NEAR(f->y[first], f->t1[1], 1e-8);
      EXPECT_NEAR(f->x[second], f->t2[0], 1e-8);
      EXPECT_NEAR(f->y[second], f->t2[1], 1e-8);
      for (std::size_t i = 0; i < f->x.size(); ++i)
        EXPECT_NEAR(std::hypot(f->x[i] - f->centrePoint[0], f->y[i] - f->centrePoint[1]), 2, 1e-8);
      // Heights run from the first line's tangent point to the second's.
      const std::vector<double> z = arcHeights(*f, 100, 110);
      EXPECT_DOUBLE_EQ(z[first], 100);
      EXPECT_DOUBLE_EQ(z[second], 110);
    }
}

TEST(FilletGeometry, TheEndNearerTheCornerIsTrimmed) {
  for (const Shift s : kShifts) {
    // The first line's corner lies at its second vertex: that vertex moves.
    auto f = filletOf(at(s, 0.3, 0.2), at(s, 0.3, 5.2), at(s, 0.3, 5.2), at(s, 10.3, 5.2),
                      at(s, 1.3, 4.2), 2);
    ASSERT_TRUE(f);
    // Vertex indices count from 0. The corner is (0.3, 5.2), so radius 2 puts the tangent points
    // at y = 5.2 - 2 and x = 0.3 + 2.
    EXPECT_EQ(f->firstIndex, 1);
    EXPECT_EQ(f->secondIndex, 0);
    EXPECT_NEAR(f->t1[1], s.y + 3.2, 1e-8);
    EXPECT_NEAR(f->t2[0], s.x + 2.3, 1e-8);
    // Corner at the first vertex.
    f = filletOf(at(s, 0.3, 5.2), at(s, 0.3, 0.2), at(s, 0.3, 5.2), at(s, 10.3, 5.2),
                 at(s, 1.3, 4.2), 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->firstIndex, 0);
  }
}

TEST(FilletGeometry, ParallelSegmentsHaveNoFillet) {
  for (const Shift s : kShifts) {
    // Both directions are (3, 4), but under the large shift their differences can round unequally,
    // so the cross product need not be exactly zero.
    EXPECT_FALSE(filletOf(at(s, 0, 0), at(s, 3, 4), at(s, 5, 0), at(s, 8, 4), at(s, 4, 1), 1));
    EXPECT_FALSE(filletOf(at(s, 0, 0), at(s, 3, 4), at(s, 0, 0), at(s, 3, 4), at(s, 4, 1), 1));
  }
}

}  // namespace
}  // namespace calvian::editor
