/*
 * Exercises scattered-data interpolation end to end: duplicate merging first, then each
 * interpolation method, then argument checks and degenerate layouts. Small layouts with heights
 * worked out by hand pin exact answers, while seeded random clouds check properties that must hold
 * for arbitrary data, such as giving the data heights back. Console messages are part of the
 * tested behaviour, so calls that print are wrapped in gtest's stdout capture, and each capture
 * must be ended before the next one starts.
 */
#include "kriging/mygriddata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "eigen_values.h"
#include "error_of.h"
#include "kriging/griddata_duplicates.h"
#include "platform/value/error.h"

namespace calvian::terrain {
namespace {

using calvian::test::errorOf;
using Eigen::MatrixXd;
using Eigen::VectorXd;
using test::vec;

// Gives an N×1 matrix, because the query arguments are matrices whose shape the result takes over;
// one value makes a single query point.
MatrixXd column(std::initializer_list<double> v) {
  return vec(v);
}

// A unit square with its centre, heights of the plane z = 1 + 2x + 3y.
struct Square {
  // Corners run anticlockwise from (0, 0), with the centre last.
  VectorXd x = vec({0, 1, 1, 0, 0.5}), y = vec({0, 0, 1, 1, 0.5});
  // Members are initialised in declaration order, so z has to stay below x and y. The heights come
  // out as 1, 3, 6, 4 and 3.5.
  VectorXd z = (1 + 2 * x.array() + 3 * y.array()).matrix();
};

TEST(Mygriddata, DuplicatePositionsAreAveragedWithOneConsoleLine) {
  // Three points at (1, 1) with heights 1, 2 and 6 become one point of height 3.
  const VectorXd x = vec({0, 2, 1, 1, 1, 0, 2}), y = vec({0, 0, 1, 1, 1, 2, 2});
  const VectorXd z = vec({0, 0, 1, 2, 6, 0, 0});
  ::testing::internal::CaptureStdout();
  // The query sits on the merged position, so the answer is the mean itself: (1 + 2 + 6) / 3 = 3.
  const MatrixXd zi = mygriddata(x, y, z, column({1}), column({1}));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Duplicate x-y data points detected: using average of the z values.\n");
  EXPECT_DOUBLE_EQ(zi(0), 3);

  // Identical rows are merged silently.
  ::testing::internal::CaptureStdout();
  // The first two rows are both (0, 0, 5). Averaging would change nothing, so four rows become
  // three points without a message.
  const GriddataPoints same =
      mergeDuplicatePoints(vec({0, 0, 1, 0}), vec({0, 0, 0, 1}), vec({5, 5, 1, 2}));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(same.x.size(), 3);
}

TEST(Mygriddata, OnlyNeighbouringNearPointsWithDifferentHeightsAreMerged) {
  const double tiny = 1e-7;  // well below 6e-6 · the extent 10
  struct Case {
    const char* name;
    VectorXd x, y, z;
    Eigen::Index kept;
  };
  // In the last case the y values 0, 2e-7 and 1e-7 sort the point at x = 10 between the near pair,
  // so the two are never compared as neighbours and all three stay.
  const Case cases[] = {
      {"nearWithEqualHeights", vec({0, tiny, 10}), vec({0, tiny, 10}), vec({1, 1, 5}), 3},
      {"nearWithDifferentHeights", vec({0, tiny, 10}), vec({0, tiny, 10}), vec({1, 3, 5}), 2},
      // A third point whose y lies between theirs separates them in the y-then-x order.
      {"separatedInTheOrder", vec({0, tiny, 10}), vec({0, 2 * tiny, tiny}), vec({1, 3, 5}), 3},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    // Only the count is checked here. The capture around it keeps the merge message out of the
    // test log.
    EXPECT_EQ(mergeDuplicatePoints(c.x, c.y, c.z).x.size(), c.kept) << c.name;
    ::testing::internal::GetCapturedStdout();
  }
}

TEST(Mygriddata, LinearIsNaNOutsideTheHullAndExactOnDataPoints) {
  const Square s;
  // One query left of the square, one on the diagonal from (0, 1) to the centre, then a corner and
  // the centre, both of which are data points.
  const MatrixXd xi = column({-0.5, 0.25, 1, 0.5}), yi = column({0.5, 0.75, 1, 0.5});
  const MatrixXd zi = mygriddata(s.x, s.y, s.z, xi, yi);
  EXPECT_TRUE(std::isnan(zi(0)));
  EXPECT_NEAR(zi(1), 1 + 0.5 + 2.25, 1e-14);
  // Data points are compared exactly, while the query between them is allowed rounding: 1 + 2 ·
  // 0.25 + 3 · 0.75 = 3.75.
  EXPECT_EQ(zi(2), 6);
  EXPECT_EQ(zi(3), 3.5);
}

TEST(Mygriddata, EveryMethodReproducesTheDataPoints) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> u(0, 50);
  VectorXd x(40), y(40), z(40);
  // The comma operator evaluates left to right, so the draws reach x, y and z in a fixed order and
  // the seed gives the same cloud on each run.
  for (int i = 0; i < 40; ++i) x(i) = u(random), y(i) = u(random), z(i) = u(random);
  for (const char* method : {"linear", "cubic", "nearest", "v4"}) {
    // The queries are the data points themselves, including the corners of the hull, so the
    // triangle methods must count the hull's edge as inside.
    const MatrixXd zi = mygriddata(x, y, z, x, y, method);
    EXPECT_LT((zi - z).cwiseAbs().maxCoeff(), 1e-9) << method;
  }
}

TEST(Mygriddata, MethodNamesIgnoreCaseAndInvdistIsTheSpline) {
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> u(0, 10);
  VectorXd x(15), y(15), z(15);
  for (int i = 0; i < 15; ++i) x(i) = u(random), y(i) = u(random), z(i) = u(random);
  MatrixXd xi(2, 3), yi(2, 3);
  // Eigen fills row by row, so the first query is (1, 6) and the last (6, 1).
  xi << 1, 2, 3, 4, 5, 6;
  yi << 6, 5, 4, 3, 2, 1;
  const MatrixXd linear = mygriddata(x, y, z, xi, yi);
  EXPECT_EQ(linear.rows(), 2);
  EXPECT_EQ(linear.cols(), 3);
  const MatrixXd mixed = mygriddata(x, y, z, xi, yi, "LiNeAr");
  // NaN never equals NaN, so queries outside the hull need the second condition; plain equality
  // would fail there although both results agree.
  EXPECT_TRUE(
      (linear.array() == mixed.array() || (linear.array().isNaN() && mixed.array().isNaN())).all());
  EXPECT_EQ(mygriddata(x, y, z, xi, yi, "V4"), mygriddata(x, y, z, xi, yi, "invdist"));
  EXPECT_EQ(mygriddata(x, y, z, xi, yi, "Cubic").size(), 6);
  EXPECT_EQ(errorOf([&] { mygriddata(x, y, z, xi, yi, "spline"); }), "Unknown method.");
  EXPECT_EQ(errorOf([&] { mygriddata(x, y, z.head(3), xi, yi); }),
            "mygriddata: x, y and z must have the same number of elements");
  // Both arrays hold six values, 2×3 against 3×2, so it is the shape that is checked and not only
  // the count.
  EXPECT_EQ(errorOf([&] { mygriddata(x, y, z, xi, yi.transpose()); }),
            "mygriddata: xi and yi must have the same size");
  VectorXd holed = x;
  holed(3) = std::nan("");
  EXPECT_EQ(errorOf([&] { mygriddata(holed, y, z, xi, yi); }),
            "mygriddata: the data points need finite x and y");
}

// The three-result form gives back the points the heights belong to: the query arrays as they
// came, or the grid a row of eastings and a column of northings stand for.
TEST(Mygriddata, TheThreeResultFormGivesTheQueryPointsBack) {
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> east(352101.0, 352189.0), north(6182031.0, 6182118.0);
  VectorXd x(60), y(60), z(60);
  for (int i = 0; i < 60; ++i) {
    x(i) = east(random), y(i) = north(random);
    z(i) = 812.4 + 0.11 * (x(i) - 352140) + 4 * std::sin((y(i) - 6182080) / 19);
  }
  // A 1×4 row of eastings and a 3×1 column of northings, both within the ranges the data are drawn
  // from.
  const MatrixXd row = vec({352120.4, 352133.9, 352151.2, 352166.7}).transpose();
  const MatrixXd col = vec({6182052.3, 6182071.8, 6182093.1});
  for (const char* method : {"linear", "cubic", "nearest", "v4"}) {
    const GriddataResult grid = mygriddataWithPoints(x, y, z, row, col, method);
    ASSERT_EQ(grid.xi.rows(), 3) << method;
    ASSERT_EQ(grid.xi.cols(), 4) << method;
    for (Eigen::Index r = 0; r < 3; ++r)
      for (Eigen::Index c = 0; c < 4; ++c) {
        // Eastings vary along the columns and northings down the rows, giving a 3×4 grid.
        EXPECT_EQ(grid.xi(r, c), row(0, c));
        EXPECT_EQ(grid.yi(r, c), col(r, 0));
      }
    // Expanded and unexpanded queries must give identical numbers. This equality also needs
    // heights free of NaN, which would never compare equal.
    EXPECT_EQ(grid.zi, mygriddata(x, y, z, grid.xi, grid.yi, method)) << method;
    EXPECT_EQ(mygriddata(x, y, z, row, col, method), grid.zi) << method;
    EXPECT_TRUE(grid.zi.allFinite()) << method;
  }
  // A column of eastings and a row of northings stand for the same grid.
  EXPECT_EQ(mygriddataWithPoints(x, y, z, row.transpose(), col.transpose()).zi,
            mygriddataWithPoints(x, y, z, row, col).zi);
  // Query arrays of one shape come back as they were; one easting against a row of northings
  // stands for a column, one point per northing.
  const MatrixXd xi = MatrixXd::Constant(3, 1, 352140.5), yi = col;
  const GriddataResult same = mygriddataWithPoints(x, y, z, xi, yi);
  EXPECT_EQ(same.xi, xi);
  EXPECT_EQ(same.yi, yi);
  EXPECT_EQ(same.zi, mygriddata(x, y, z, xi, yi));
  EXPECT_EQ(mygriddataWithPoints(x, y, z, column({352140.5}), col.transpose()).zi, same.zi);
  // These matrices are uninitialised; only their sizes matter, because the mismatch has to be
  // refused before a value is used.
  EXPECT_EQ(errorOf([&] { mygriddataWithPoints(x, y, z, MatrixXd(2, 3), MatrixXd(3, 2)); }),
            "mygriddata: xi and yi must have the same size");
}

TEST(Mygriddata, TriangleMethodsWarnAndGiveNaNForCollinearData) {
  const VectorXd x = vec({0, 1, 2}), y = vec({0, 1, 2}), z = vec({1, 2, 3});
  for (const char* method : {"linear", "cubic", "nearest"}) {
    ::testing::internal::CaptureStdout();
    // The first query is the data point (1, 1) and the second lies beyond the line. Both give NaN,
    // even for the nearest method.
    const MatrixXd zi = mygriddata(x, y, z, column({1, 5}), column({1, 5}), method);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Warning: calvian:mygriddata:CannotTriangulateData cannot be triangulated.\n")
        << method;
    EXPECT_TRUE(zi.array().isNaN().all()) << method;
  }
  // The spline needs no triangulation.
  EXPECT_NEAR(mygriddata(x, y, z, column({1}), column({1}), "v4")(0), 2, 1e-12);
}

TEST(Mygriddata, NearestAnswersOutsideTheHull) {
  const Square s;
  // (5, 5) is closest to corner (1, 1) of height 6. (-3, 0.1) is closest to (0, 0) of height 1, at
  // squared distance 9.01 against 9.81 for (0, 1).
  const MatrixXd zi = mygriddata(s.x, s.y, s.z, column({5, -3}), column({5, 0.1}), "nearest");
  EXPECT_EQ(zi(0), 6);
  EXPECT_EQ(zi(1), 1);
}

TEST(Mygriddata, SplineOfPointsAtOnePositionIsTheirMeanHeight) {
  // All at one position: no extent, so only the spline's own merge applies.
  const VectorXd x = vec({2, 2, 2}), y = vec({3, 3, 3}), z = vec({1, 2, 6});
  ::testing::internal::CaptureStdout();
  // One query is away from the shared position and one on it; both get (1 + 2 + 6) / 3 = 3. The
  // warning counts indices from 1.
  const MatrixXd zi = mygriddata(x, y, z, column({0, 2}), column({0, 3}), "v4");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Warning: calvian:mygriddata:NonDistinctPointsAveraged 3 non-distinct points.\n"
            "         Indices are: 1  2  3.\n");
  EXPECT_EQ(zi(0), 3);
  EXPECT_EQ(zi(1), 3);
}

}  // namespace
}  // namespace calvian::terrain
