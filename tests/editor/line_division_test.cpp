#include "editor/line_division.h"

#include <gtest/gtest.h>

namespace calvian::editor {
namespace {

TEST(LineDivision, NearestVertexAndPieces) {
  for (const double sx : {0.0, 512345.67})
    for (const double sy : {0.0, 4612345.89}) {
      LineVertices five{{0.2, 3.1, 5.9, 8.4, 11.7}, {1.1, 4.2, 2.3, 6.8, 5.5}, {7, 8, 9, 10, 11}};
      for (double& x : five.x) x += sx;
      for (double& y : five.y) y += sy;
      // A press on a segment far from its vertices takes the nearest vertex.
      EXPECT_EQ(nearestVertex(five, sx + 5.5, sy + 2.9), 2u);
      const auto [a, b] = divideAt(five, 2);
      EXPECT_EQ(a.x, (std::vector<double>{five.x[0], five.x[1], five.x[2]}));
      EXPECT_EQ(b.z, (std::vector<double>{9, 10, 11}));
      // Ties go to the earlier vertex.
      const LineVertices tie{{sx, sx + 2, sx + 4}, {sy, sy, sy}, {}};
      EXPECT_EQ(nearestVertex(tie, sx + 1, sy + 0.7), 0u);
      EXPECT_EQ(nearestVertex(tie, sx + 3, sy - 0.2), 1u);
      // A ring divides into two open pieces covering it.
      const LineVertices ring{{sx, sx + 4, sx + 4.5, sx}, {sy, sy + 0.3, sy + 3.9, sy}, {}};
      const auto [r1, r2] = divideAt(ring, 2);
      EXPECT_EQ(r1.size() + r2.size(), ring.size() + 1);
      EXPECT_EQ(r1.x.back(), r2.x.front());
      EXPECT_EQ(r2.z, (std::vector<double>{0, 0}));
    }
}

}  // namespace
}  // namespace calvian::editor
