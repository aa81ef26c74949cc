#include "editor/line_extension.h"

#include <gtest/gtest.h>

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

TEST(LineExtension, StraightToTheNearestCrossingWithHeights) {
  for (const Shift s : kShifts) {
    const std::array<double, 4> view{s.x - 5, s.x + 25, s.y - 5, s.y + 25};
    // The line rises 1 per unit eastward; the boundary is a vertical line at x = 10 and
    // another at x = 14 further on.
    const LineVertices line = at(s, {{0, 2, 4}, {3, 3, 3}, {100, 102, 104}});
    const LineVertices boundary = at(s, {{10, 10, 14, 14}, {0, 6, 6, 0}, {50, 56, 60, 70}});
    const auto e = extendLine(line, boundary, {s.x + 10, s.y + 5}, 0.01, view);
    ASSERT_TRUE(e);
    // Extended at its last end: stored from the crossing, in reverse order.
    EXPECT_NEAR(e->line.x[0], s.x + 10, 1e-8);
    EXPECT_NEAR(e->line.y[0], s.y + 3, 1e-8);
    EXPECT_NEAR(e->line.z[0], 110, 1e-7);
    EXPECT_EQ(e->line.x.size(), 4u);
    EXPECT_EQ(e->line.x[1], line.x[2]);
    // The boundary gets the crossing between its first two vertices, height interpolated.
    ASSERT_EQ(e->boundary.x.size(), 5u);
    EXPECT_EQ(e->inserted, 1u);
    EXPECT_NEAR(e->boundary.y[1], s.y + 3, 1e-8);
    EXPECT_NEAR(e->boundary.z[1], 53, 1e-9);
    EXPECT_EQ(e->boundary.z[2], 56);
  }
}

TEST(LineExtension, EndChoiceShortEndSegmentsAndNoCrossing) {
  for (const Shift s : kShifts) {
    const std::array<double, 4> view{s.x - 5, s.x + 25, s.y - 5, s.y + 25};
    const LineVertices boundary = at(s, {{-3, -3}, {-10, 10}, {}});
    // A first segment of length 0.05, below tol = 0.1: the direction comes from vertex 3, and
    // every vertex is kept.
    const LineVertices line = at(s, {{0, 0.05, 4}, {1, 1, 5}, {7, 7.5, 9}});
    auto e = extendLine(line, boundary, {s.x - 3, s.y}, 0.1, view);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->line.x.size(), 4u);
    EXPECT_EQ(e->line.x[2], line.x[1]);
    EXPECT_NEAR(e->line.x[0], s.x - 3, 1e-8);
    EXPECT_NEAR(e->line.y[0], s.y - 2, 1e-8);
    // Heights were absent on the boundary: zeros, the crossing's too.
    EXPECT_EQ(e->boundary.z, (std::vector<double>{0, 0, 0}));
    // A tie extends the last end: a ring.
    const LineVertices ring = at(s, {{0, 4, 4, 0}, {0, 0, 4, 0}, {}});
    e = extendLine(ring, at(s, {{-2, -2}, {-9, 9}, {}}), {s.x, s.y + 3}, 0.01, view);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->line.x[0], s.x - 2, 1e-8);
    EXPECT_NEAR(e->line.y[0], s.y - 2, 1e-8);
    // A boundary the probe never meets, and one parallel to it.
    EXPECT_FALSE(extendLine(line, at(s, {{-3, -3}, {5, 9}, {}}), {s.x - 3, s.y}, 0.1, view));
    const LineVertices flat = at(s, {{0, 2}, {3, 3}, {}});
    EXPECT_FALSE(extendLine(flat, at(s, {{-9, -1}, {3, 3}, {}}), {s.x - 3, s.y}, 0.1, view));
  }
}

TEST(LineExtension, ThroughABoundaryVertexAndFromTheBoundary) {
  for (const Shift s : kShifts) {
    const std::array<double, 4> view{s.x - 5, s.x + 25, s.y - 5, s.y + 25};
    const LineVertices line = at(s, {{0, 2}, {3, 3}, {}});
    // The probe passes through the boundary vertex (10, 3).
    const LineVertices boundary = at(s, {{9, 10, 11}, {0, 3, 0}, {1, 2, 3}});
    auto e = extendLine(line, boundary, {s.x + 10, s.y + 2}, 0.01, view);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->line.x[0], s.x + 10, 1e-8);
    EXPECT_EQ(e->boundary.x.size(), 4u);
    EXPECT_NEAR(e->boundary.z[e->inserted], 2, 1e-8);
    // A line already ending on the boundary holds its end twice.
    const LineVertices onIt = at(s, {{0, 10}, {3, 3}, {}});
    e = extendLine(onIt, boundary, {s.x + 10, s.y + 2}, 0.01, view);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->line.x[0], e->line.x[1], 1e-8);
  }
}

}  // namespace
}  // namespace calvian::editor
