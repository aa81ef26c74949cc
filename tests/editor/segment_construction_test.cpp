/*
 * Checks the plane geometry behind drawing a new segment from an existing line: reordering the
 * line so the picked segment comes first, choosing the end to start from, and placing the far end
 * square, straight on, at an angle or at a given length. The functions are called directly on
 * plain vertices, without a window or program state. Results copied from the input are compared
 * exactly, while computed coordinates get a small tolerance.
 */
#include "editor/segment_construction.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::editor {
namespace {

constexpr double kCos30 = 0.8660254037844386;

// Every table runs at the origin and shifted to survey coordinates.
struct Shift {
  double x, y;
};
// Near 4.6 million neighbouring doubles are about 1e-9 apart, so the tolerances of 1e-8 and 1e-7
// below leave room for only a few roundings.
constexpr Shift kShifts[] = {{0, 0}, {512345.67, 4612345.89}};

LineVertices shifted(LineVertices v, Shift s) {
  for (double& x : v.x) x += s.x;
  for (double& y : v.y) y += s.y;
  return v;
}

TEST(SegmentConstruction, RestructuringReversesOrSplitsTheLine) {
  const LineVertices four{{0, 3.7, 8.1, 9.4}, {0, 1.2, -0.6, 4.3}, {10, 11, 12.5, 13}};
  for (const Shift s : kShifts) {
    const LineVertices v = shifted(four, s);
    // A two-vertex line and the first segment change nothing.
    LineVertices two{{v.x[0], v.x[1]}, {v.y[0], v.y[1]}, {}};
    Restructured r = restructureForSegment(two, 1);
    EXPECT_EQ(r.kind, Restructured::Kind::None);
    // The line came in without heights and must come back with one 0 per vertex.
    EXPECT_EQ(r.line.z, (std::vector<double>{0, 0}));
    EXPECT_EQ(restructureForSegment(v, 1).kind, Restructured::Kind::None);
    // The last segment reverses the line.
    r = restructureForSegment(v, 3);
    EXPECT_EQ(r.kind, Restructured::Kind::Reversed);
    EXPECT_EQ(r.line.x, (std::vector<double>{v.x[3], v.x[2], v.x[1], v.x[0]}));
    EXPECT_EQ(r.line.z, (std::vector<double>{13, 12.5, 11, 10}));
    // The second segment splits at vertex 3: 3, 2, 1 and 3, 4, heights kept.
    r = restructureForSegment(v, 2);
    ASSERT_EQ(r.kind, Restructured::Kind::Split);
    EXPECT_EQ(r.line.y, (std::vector<double>{v.y[2], v.y[1], v.y[0]}));
    EXPECT_EQ(r.line.z, (std::vector<double>{12.5, 11, 10}));
    ASSERT_TRUE(r.piece);
    EXPECT_EQ(r.piece->x, (std::vector<double>{v.x[2], v.x[3]}));
    EXPECT_EQ(r.piece->z, (std::vector<double>{12.5, 13}));
  }
}

TEST(SegmentConstruction, OriginIsTheNearerEndAndTheFirstOnATie) {
  const Vertex a{5.3, 2.1, 0}, b{9.3, 2.1, 4};
  EXPECT_EQ(nearerEnd(a, b, 8.9, 3).origin, b);
  EXPECT_EQ(nearerEnd(a, b, 6, 1).origin, a);
  // 7.3 lies midway between 5.3 and 9.3, so the first argument wins.
  EXPECT_EQ(nearerEnd(a, b, 7.3, 8).origin, a);
}

TEST(SegmentConstruction, StraightOnOrSquareFarEnds) {
  struct Case {
    double px, py;
    double fx, fy;
  };
  // The segment runs north from O. A pointer behind O goes straight on, one to the side goes
  // square, and one over the segment itself collapses the end onto O.
  const Case cases[] = {{0, -3, 0, -5}, {4, 2, 5, 0}, {-4, 2, -5, 0}, {0, 3, 0, 0}};
  for (const Shift s : kShifts) {
    const Vertex O{s.x, s.y, 0}, U{s.x, s.y + 10, 0};
    for (const Case& c : cases) {
      const auto f = farEndStraightOrSquare(O, U, {s.x + c.px, s.y + c.py}, 5);
      ASSERT_TRUE(f) << c.px << " " << c.py;
      EXPECT_NEAR((*f)[0], s.x + c.fx, 1e-8);
      EXPECT_NEAR((*f)[1], s.y + c.fy, 1e-8);
    }
    // The pointer on the origin keeps the last end.
    EXPECT_FALSE(farEndStraightOrSquare(O, U, {s.x, s.y}, 5));
  }
  // Exactly 135 degrees keeps the last end too (at the origin, where it is exact).
  EXPECT_FALSE(farEndStraightOrSquare({0, 0, 0}, {0, 10, 0}, {3, -3}, 5));
}

TEST(SegmentConstruction, FarEndsAtATypedAngle) {
  struct Case {
    double px, py;
    double fx, fy;
  };
  // The angle opens from the segment's line towards the pointer: 30 degrees at length 10 gives 5
  // across and 8.66 along, southwards when the pointer is south.
  const Case cases[] = {{1, 5, 5, 10 * kCos30}, {1, -5, 5, -10 * kCos30}, {-1, 5, -5, 10 * kCos30}};
  const double deg = 0.017453292519943295;
  for (const Shift s : kShifts) {
    const Vertex O{s.x, s.y, 0}, U{s.x, s.y + 10, 0};
    for (const Case& c : cases)
      for (const double typed : {30.0, 390.0}) {
        // 390 degrees must land where 30 does, a full turn changing nothing.
        const auto f = farEndAtAngle(O, U, {s.x + c.px, s.y + c.py}, 10, typed * deg);
        EXPECT_NEAR(f[0], s.x + c.fx, 1e-7);
        EXPECT_NEAR(f[1], s.y + c.fy, 1e-7);
      }
  }
}

TEST(SegmentConstruction, GradeAndAdjustedEnds) {
  for (const Shift s : kShifts) {
    const Vertex a{s.x, s.y, 0}, b{s.x + 10, s.y, 5};
    EXPECT_DOUBLE_EQ(grade(a, b), 0.5);
    struct Case {
      Vertex fixed, moving;
      double length;
      Vertex moved;
    };
    // Length is measured in plan and height follows the grade: 4 from b gives x 10 - 4 = 6 and
    // height 5 - 4 * 0.5 = 3.
    const Case cases[] = {{a, b, 4, {s.x + 4, s.y, 2}},
                          {b, a, 4, {s.x + 6, s.y, 3}},
                          {a, b, 0, a},
                          {a, b, 14, {s.x + 14, s.y, 7}}};
    for (const Case& c : cases) {
      const Vertex d = adjustedEnd(c.fixed, c.moving, c.length);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], c.moved[i], 1e-8);
    }
  }
}

}  // namespace
}  // namespace calvian::editor
