/*
 * Checks the conversion between plane and polar coordinates and the angle at a vertex between the
 * rays to two points. Polar angles run from 0 up to 2*pi instead of turning negative below the x
 * axis. The vertex angle is either the counterclockwise turn from Q to R, over the same range, or
 * the unsigned angle, at most pi. Both functions also take matrices of points, and the tests fix
 * how shapes are read, which inputs give NaN and which raise an error.
 */
#include "editor/angl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "editor/polarcrd.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

constexpr double kPi = std::numbers::pi;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of two columns, the matrix form of a single point.
Eigen::MatrixXd pt(double x, double y) {
  return Eigen::RowVector2d(x, y);
}

struct PolarCase {
  double x, y, radius, angle;
};

TEST(Polarcrd, PlaneToPolarCoversEveryQuadrantAxisAndEdge) {
  const PolarCase cases[] = {
      {0, 0, 0, 0},
      {1, 0, 1, 0},
      {1, 1, std::sqrt(2.0), kPi / 4},
      {0, 1, 1, kPi / 2},
      {-1, 1, std::sqrt(2.0), 3 * kPi / 4},
      {-1, 0, 1, kPi},
      {-1, -1, std::sqrt(2.0), 5 * kPi / 4},
      {0, -1, 1, 3 * kPi / 2},
      {1, -1, std::sqrt(2.0), 7 * kPi / 4},
      {3, 4, 5, std::asin(0.8)},
  };
  for (const PolarCase& c : cases) {
    const auto [radius, angle] = polarcrd(c.x, c.y);
    EXPECT_NEAR(radius, c.radius, 1e-15) << c.x << "," << c.y;
    EXPECT_NEAR(angle, c.angle, 1e-15) << c.x << "," << c.y;
  }
}

TEST(Polarcrd, AxisAnglesAreExactAndTheUpperEndIsReachedByRounding) {
  // These compare without a tolerance: on the axes the result must be the very double that the
  // expression on the right gives.
  EXPECT_EQ(polarcrd(0, -1).second, 3 * kPi / 2);
  EXPECT_EQ(polarcrd(-1, 0).second, kPi);
  EXPECT_EQ(polarcrd(0, 1).second, kPi / 2);
  EXPECT_EQ(polarcrd(0, 0), std::make_pair(0.0, 0.0));
  // The tiny negative arcsine is lost in the addition of 2*pi.
  EXPECT_EQ(polarcrd(1, -1e-20).second, 2 * kPi);
}

TEST(Polarcrd, NaNCoordinatesGiveNaN) {
  // One NaN coordinate is enough to spoil both results, the angle included.
  const auto [radius, angle] = polarcrd(kNaN, 1);
  EXPECT_TRUE(std::isnan(radius));
  EXPECT_TRUE(std::isnan(angle));
}

TEST(Polarcrd, MatrixFormsTakeColumnsExpandScalarsAndHandleSeveralZeroRadii) {
  Eigen::MatrixXd points(3, 2);
  // Filled row by row: the origin twice, then (3, 4) with radius 5. Each zero radius must give
  // angle 0, not the NaN of a division by zero.
  points << 0, 0, 0, 0, 3, 4;
  const PolarPair zeros = polarcrd(points);
  EXPECT_EQ(zeros.a, Eigen::Vector3d(0, 0, 5));
  EXPECT_EQ(zeros.b, Eigen::Vector3d(0, 0, std::asin(0.8)));

  // With `true` the conversion runs from polar to plane. The single radius 2 is spread over the
  // three angles, so x is 2, 0, -2 and the result keeps the row shape of the angles.
  const PolarPair back =
      polarcrd(Eigen::MatrixXd::Constant(1, 1, 2), Eigen::RowVector3d(0, kPi / 2, kPi), true);
  ASSERT_EQ(back.a.cols(), 3);
  EXPECT_NEAR(back.a(0), 2, 1e-15);
  EXPECT_NEAR(back.a(1), 0, 1e-15);
  EXPECT_NEAR(back.a(2), -2, 1e-15);
  EXPECT_NEAR(back.b(1), 2, 1e-15);

  const PolarPair row = polarcrd(Eigen::RowVector3d(1, 2, 3));  // the point (1, 2)
  EXPECT_DOUBLE_EQ(row.a(0), std::sqrt(5.0));
}

TEST(Polarcrd, OneColumnWithoutSecondCoordinateIsRejected) {
  try {
    // Three rows but one column: there is an x for each point and no y.
    polarcrd(Eigen::Vector3d(1, 2, 3));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "  POLARCRD: too few input arguments.");
  }
}

// Q and R as coordinates, the vertex being the origin. With `counterclock` the order of Q and R
// matters: from (1, 0) to (0, -1) the turn is 3*pi/2, while the unsigned angle is pi/2.
struct AnglCase {
  double qx, qy, rx, ry;
  bool counterclock;
  double expected;
};

TEST(Angl, TurnsAndUnsignedAnglesAtTheOrigin) {
  const AnglCase cases[] = {
      {1, 0, 0, 1, true, kPi / 2},     {1, 0, 0, -1, true, 3 * kPi / 2},
      {1, 0, 0, -1, false, kPi / 2},   {1, 0, 0, 1, false, kPi / 2},
      {2, 3, 2, 3, true, 0},           {2, 3, 2, 3, false, 0},
      {1, 0, -1, 0, true, kPi},        {1, 0, -1, 0, false, kPi},
      {0, 1, 1, 0, true, 3 * kPi / 2}, {1, 0, 0, 1, true, kPi / 2},
      {0, 2, 0, -3, false, kPi},       {1, 1, 1, 1 + 1e-12, false, 0},
  };
  for (const AnglCase& c : cases) {
    const Eigen::VectorXd t = angl(pt(c.qx, c.qy), pt(0, 0), pt(c.rx, c.ry), c.counterclock);
    ASSERT_EQ(t.size(), 1);
    EXPECT_NEAR(t(0), c.expected, 1e-15) << c.qx << "," << c.qy << " -> " << c.rx << "," << c.ry;
  }
}

TEST(Angl, NearZeroRuleAppliesAfterTheWrap) {
  // Angles this small become exactly 0: 5e-7 does, 2e-6 on the next line is kept.
  EXPECT_EQ(angl(pt(1, 0), pt(0, 0), pt(std::cos(5e-7), std::sin(5e-7)), true)(0), 0.0);
  EXPECT_NEAR(angl(pt(1, 0), pt(0, 0), pt(std::cos(2e-6), std::sin(2e-6)), true)(0), 2e-6, 1e-15);
  // A slightly negative difference wraps to just below 2*pi instead of becoming 0.
  const double wrapped = angl(pt(1, 1e-10), pt(0, 0), pt(1, 0), true)(0);
  // The difference of about -1e-10 is wrapped first and so is no longer near zero. Applying the
  // rule before the wrap would return 0 here.
  EXPECT_GT(wrapped, 2 * kPi - 1e-9);
  EXPECT_LE(wrapped, 2 * kPi);
}

TEST(Angl, RowsWithoutARayAreNaNWhileTheOthersAreComputed) {
  Eigen::MatrixXd q(3, 2), r(3, 2);
  q << 6, 5, 5, 5, 5, 6;  // row 2: Q coincides with the vertex
  r << 5, 6, 6, 6, 5, 5;  // row 3: R coincides with the vertex
  // In the first row the turn from (6, 5) to (5, 6) about (5, 5) is a quarter counterclockwise, so
  // both modes share one expected value.
  for (bool ccw : {false, true}) {
    const Eigen::VectorXd t = angl(q, pt(5, 5), r, ccw);
    ASSERT_EQ(t.size(), 3);
    EXPECT_NEAR(t(0), kPi / 2, 1e-15);
    EXPECT_TRUE(std::isnan(t(1)));
    EXPECT_TRUE(std::isnan(t(2)));
  }
}

TEST(Angl, ColumnWiseListsAndASharedVertex) {
  Eigen::MatrixXd q(2, 5), r(2, 5);  // five points given column-wise
  q.row(0).setConstant(1);
  q.row(1).setZero();
  // The first five numbers are the x values and the last five the y values: (0, 1), (-1, 0), (0,
  // -1), (1, 1), (-1, -1).
  r << 0, -1, 0, 1, -1, 1, 0, -1, 1, -1;
  const Eigen::VectorXd t = angl(q, Eigen::Vector2d(0, 0), r, true);
  ASSERT_EQ(t.size(), 5);
  const double expected[] = {kPi / 2, kPi, 3 * kPi / 2, kPi / 4, 5 * kPi / 4};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(t(i), expected[i], 1e-15);

  // A 2 x 2 matrix is two points given by rows.
  Eigen::Matrix2d two;
  two << 1, 0, 0, 1;
  EXPECT_EQ(angl(two, pt(0, 0), two).size(), 2);
}

TEST(Angl, IncompatibleRowCountsAreRejected) {
  const char* text = "  ANGL: input matrices not compatible";
  Eigen::MatrixXd q3 = Eigen::MatrixXd::Ones(3, 2), r2 = Eigen::MatrixXd::Ones(4, 2);
  // Wrapping the calls in functions delays them until the try block. The cases are three rows
  // against four, an empty vertex and an empty R.
  for (const auto& call : {std::function<void()>([&] { angl(q3, pt(0, 0), r2); }),
                           std::function<void()>([&] { angl(q3, Eigen::MatrixXd(), q3); }),
                           std::function<void()>([&] { angl(q3, pt(0, 0), Eigen::MatrixXd()); })}) {
    try {
      call();
      // Records the failure without leaving the test, so the remaining calls are still tried.
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), text);
    }
  }
}

}  // namespace
}  // namespace calvian::editor
