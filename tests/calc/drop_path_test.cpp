/*
 * Path tracing by the three drop algorithms on small analytic surfaces whose right end is known
 * beforehand. A surface is a pair of functions, height and gradient, and dropPath follows it from
 * a start point with a given step inside a ring, recording the points and why it stopped. Between
 * them the cases reach four stop reasons: a pit, the border, the step limit and a loop.
 */
#include "calc/drop_path.h"

#include <gtest/gtest.h>

#include <cmath>

namespace calvian::calc {
namespace {

const Ring kSquare{{-10, 10, 10, -10}, {-10, -10, 10, 10}};

// The gradient is exact, so the pit is at the origin alone and the ground rises steadily from
// there to the border.
DropSurface bowl() {
  return {[](double x, double y) { return x * x + y * y; },
          [](double x, double y) {
            return std::array<double, 2>{2 * x, 2 * y};
          }};
}

TEST(DropPath, EveryAlgorithmStopsAtTheBottomOfABowl) {
  for (DropAlgorithm a :
       {DropAlgorithm::Heuristic, DropAlgorithm::FirstOrder, DropAlgorithm::FourthOrder}) {
    const DropPath path = dropPath(bowl(), kSquare, a, true, 6, -3, 0.1);
    EXPECT_EQ(path.stop, DropStop::PitOrPeak);
    EXPECT_LE(std::hypot(path.x.back(), path.y.back()), 0.1) << int(a);
    EXPECT_EQ(path.x.front(), 6);
    // The path keeps its start as the first point, with its height: 6 * 6 + 3 * 3 = 45.
    EXPECT_EQ(path.z.front(), 45);
  }
  // The fourth-order path closes in on the bottom with shorter steps.
  const DropPath fine = dropPath(bowl(), kSquare, DropAlgorithm::FourthOrder, true, 6, -3, 0.1);
  EXPECT_LE(std::hypot(fine.x.back(), fine.y.back()), 0.1 / 16);
}

// The gradient at (1, 0.5) is (2, 1), so the climb keeps to the ray y = x / 2 and meets the side x
// = 10 at y = 5. The last height must belong to that border point, not to a full step beyond it.
TEST(DropPath, ABubbleLeavesTheHullOnItsBorder) {
  const DropPath path = dropPath(bowl(), kSquare, DropAlgorithm::FirstOrder, false, 1, 0.5, 0.3);
  EXPECT_EQ(path.stop, DropStop::LeftHull);
  EXPECT_EQ(path.x.back(), 10);
  EXPECT_NEAR(path.y.back(), 5, 1e-9);
  EXPECT_EQ(path.z.back(), path.x.back() * path.x.back() + path.y.back() * path.y.back());
}

TEST(DropPath, StopsAtTheStepLimitAndOnALoop) {
  // A long slope: 20 000 steps end the path before the border.
  const DropSurface slope{[](double x, double) { return x; },
                          [](double, double) {
                            return std::array<double, 2>{1, 0};
                          }};
  const Ring wide{{-1e6, 1, 1, -1e6}, {-1, -1, 1, 1}};
  const DropPath longPath = dropPath(slope, wide, DropAlgorithm::FirstOrder, true, 0, 0, 1);
  EXPECT_EQ(longPath.stop, DropStop::StepLimit);
  // The start counts as a point too: 20 000 steps of length 1 leave 20 001 points, far short of
  // the border at x = -1e6.
  EXPECT_EQ(longPath.x.size(), 20001u);

  // A field that turns round a centre while the height keeps falling: the accurate steps stay on
  // the circle and come back to their trail.
  int calls = 0;
  // Each evaluation returns a lower height than the one before, so the height alone never shows
  // that the path has turned back.
  const DropSurface whirl{[&calls](double, double) { return -double(++calls); },
                          [](double x, double y) {
                            return std::array<double, 2>{y, -x};
                          }};
  const DropPath loop = dropPath(whirl, kSquare, DropAlgorithm::FourthOrder, true, 3, 0, 0.2);
  EXPECT_EQ(loop.stop, DropStop::Loop);
  // The circle of radius 3 is about 18.8 round, some 94 steps of 0.2; the bounds leave room on
  // both sides of that.
  EXPECT_GT(loop.x.size(), 10u);
  EXPECT_LT(loop.x.size(), 200u);
}

TEST(DropPath, FlatGroundIsAPit) {
  const DropSurface flat{[](double, double) { return 1.0; },
                         [](double, double) {
                           return std::array<double, 2>{0, 0};
                         }};
  for (DropAlgorithm a :
       {DropAlgorithm::Heuristic, DropAlgorithm::FirstOrder, DropAlgorithm::FourthOrder}) {
    const DropPath path = dropPath(flat, kSquare, a, true, 1, 1, 0.1);
    EXPECT_EQ(path.stop, DropStop::PitOrPeak);
    // A zero gradient gives no direction to go, so the path holds its start and nothing else.
    EXPECT_EQ(path.x.size(), 1u);
  }
}

}  // namespace
}  // namespace calvian::calc
