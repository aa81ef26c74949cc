/*
 * Checks polyareaMorvela, which measures the area, perimeter and centroid of an outline, and
 * vec2ij, which splits linear numbers into row and column pairs. The outlines are simple enough to
 * work out by hand, or are scaled and shifted copies of one shape. Rejected input must raise Error
 * with exactly the expected text.
 */
#include "editor/polyarea_morvela.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "editor/vec2ij.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

// Puts one vertex in each row, x then y, in the order listed, so the order here sets the
// orientation of the outline.
Eigen::MatrixXd rows(std::initializer_list<std::array<double, 2>> pts) {
  Eigen::MatrixXd m(static_cast<Eigen::Index>(pts.size()), 2);
  Eigen::Index i = 0;
  for (const auto& p : pts) m.row(i++) << p[0], p[1];
  return m;
}

TEST(PolyareaMorvela, UnitSquareInBothOrientationsWithAndWithoutClosingVertex) {
  const Eigen::MatrixXd squares[] = {
      rows({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),              // counter-clockwise
      rows({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}),      // counter-clockwise, closed
      rows({{0, 0}, {0, 1}, {1, 1}, {1, 0}}),              // clockwise
      rows({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}),      // clockwise, closed
      rows({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).transpose(),  // 2 x 4, read column-wise
  };
  for (const Eigen::MatrixXd& square : squares) {
    const PolygonMeasures m = polyareaMorvela(square);
    EXPECT_DOUBLE_EQ(m.area, 1);
    EXPECT_DOUBLE_EQ(m.perim, 4);
    EXPECT_DOUBLE_EQ(m.centroid(0), 0.5);
    EXPECT_DOUBLE_EQ(m.centroid(1), 0.5);
  }
}

TEST(PolyareaMorvela, ConcaveOutlineAndSurveyCoordinates) {
  // An L shape: a 2 x 2 square without its upper right quarter.
  const PolygonMeasures l = polyareaMorvela(rows({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
  EXPECT_DOUBLE_EQ(l.area, 3);
  EXPECT_DOUBLE_EQ(l.perim, 8);
  // By parts, the full square has area 4 and centroid 1, the missing quarter area 1 and centroid
  // 1.5: (4 * 1 - 1 * 1.5) / 3 = 5/6.
  EXPECT_NEAR(l.centroid(0), 5.0 / 6, 1e-15);
  EXPECT_NEAR(l.centroid(1), 5.0 / 6, 1e-15);

  // Products of these coordinates are about 2.4e12, where neighbouring doubles lie about 5e-4
  // apart, so summing them unshifted cannot be relied on to meet the 1e-6 tolerances.
  const double e = 512345.678, n = 4678901.234;
  const PolygonMeasures s =
      polyareaMorvela(rows({{e, n}, {e + 10, n}, {e + 10, n + 10}, {e, n + 10}}));
  EXPECT_NEAR(s.area, 100, 1e-6);
  EXPECT_NEAR(s.perim, 40, 1e-6);
  EXPECT_NEAR(s.centroid(0), e + 5, 1e-6);
  EXPECT_NEAR(s.centroid(1), n + 5, 1e-6);
}

// An outline keeps its centroid however small: the same quadrilateral a billion times smaller at
// the origin, and a thousand times smaller at survey coordinates.
TEST(PolyareaMorvela, SmallOutlinesKeepTheirCentroid) {
  const double shape[][2] = {{0, 0}, {4, 0}, {3, 2}, {0, 3}};
  const PolygonMeasures big = polyareaMorvela(rows({{0, 0}, {4, 0}, {3, 2}, {0, 3}}));
  for (const auto& [ox, oy, k] :
       {std::tuple{0.0, 0.0, 1e-9}, std::tuple{431300.5, 4472200.25, 1e-3}}) {
    Eigen::MatrixXd m(4, 2);
    for (int i = 0; i < 4; ++i) m.row(i) << ox + k * shape[i][0], oy + k * shape[i][1];
    const PolygonMeasures small = polyareaMorvela(m);
    // Area scales with k squared: 8.5 becomes 8.5e-18 at k = 1e-9. The tolerances shrink with the
    // outline, since a fixed one would accept zero.
    EXPECT_NEAR(small.area, big.area * k * k, 1e-5 * big.area * k * k);
    EXPECT_NEAR(small.centroid(0), ox + k * big.centroid(0), 1e-4 * k);
    EXPECT_NEAR(small.centroid(1), oy + k * big.centroid(1), 1e-4 * k);
  }
}

TEST(PolyareaMorvela, DegenerateOutlines) {
  // The identity's rows are just two vertices, which give NaN, not an Error.
  const PolygonMeasures two = polyareaMorvela(Eigen::Matrix2d::Identity());
  EXPECT_TRUE(std::isnan(two.area) && std::isnan(two.perim) && std::isnan(two.centroid(0)));

  const PolygonMeasures line = polyareaMorvela(rows({{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(line.area, 0);
  // The closing edge runs back over the other two, so the length sqrt(8) counts twice.
  EXPECT_DOUBLE_EQ(line.perim, 2 * std::sqrt(8.0));
  EXPECT_DOUBLE_EQ(line.centroid(0), 1);

  // The closing repeat drops the count to two: area 0, the two points' distance twice, and the
  // centroid the mean of all three rows.
  const PolygonMeasures back = polyareaMorvela(rows({{0, 0}, {3, 0}, {0, 0}}));
  EXPECT_EQ(back.area, 0);
  EXPECT_DOUBLE_EQ(back.perim, 6);
  EXPECT_DOUBLE_EQ(back.centroid(0), 1);

  try {
    polyareaMorvela(Eigen::MatrixXd::Zero(3, 3));
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "  POLYAREA: input matrix is wrong size");
  }
}

TEST(Vec2ij, LinearNumbersToRowAndColumn) {
  const std::vector<double> vec{1, 4, 5, 6};
  // Numbers run along rows of 3 columns: 4 starts row 2, and 6 ends it at column 3.
  EXPECT_EQ(vec2ij(vec, 3), (Eigen::MatrixXd(4, 2) << 1, 1, 1, 2, 2, 2, 3, 2).finished());
  EXPECT_EQ(vec2ij(std::vector<double>{}, 3).rows(), 0);
  try {
    // One index below 1 rejects the whole list, even after a valid entry.
    vec2ij(std::vector<double>{2, 0}, 3);
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "The vec list has a index less than 1");
  }
}

}  // namespace
}  // namespace calvian::editor
