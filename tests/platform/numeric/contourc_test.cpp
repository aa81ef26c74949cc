/*
 * Checks contour lines traced through gridded samples, on surfaces whose contours are known and on
 * random noise. Most tests sample a function row by row, pass it to contourc, and split the
 * resulting ContourMatrix into pieces with contourPieces. They cover the order and exactness of
 * levels, the direction and closing of pieces, gaps at NaN nodes and ambiguous cells. The last
 * ones cover progress reports, feeding rows through ContourStream, and refusal of bad input.
 */
#include "platform/numeric/contourc.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "platform/numeric/contour_stream.h"
#include "platform/numeric/linspace.h"
#include "platform/value/error.h"

namespace calvian::num {
namespace {

// Row-major samples of f over x (columns) and y (rows).
std::vector<double> grid(const std::vector<double>& x, const std::vector<double>& y,
                         double (*f)(double, double)) {
  // The sample at column j of row i lands at z[i * x.size() + j], the layout the tests below use
  // to place a NaN.
  std::vector<double> z;
  for (double yv : y) {
    for (double xv : x) z.push_back(f(xv, yv));
  }
  return z;
}

TEST(Contourc, PlaneZEqualsXGivesStraightPiecesAtTheExactLevels) {
  const auto x = linspace(0, 1, 11), y = linspace(0, 2, 5);
  const auto z = grid(x, y, [](double xv, double) { return xv; });
  // In doubles 0.1 + 0.2 is slightly more than 0.3, so the bit comparison below shows that a level
  // comes back unrounded.
  const std::vector<double> levels = {0.25, 0.5, 0.1 + 0.2};
  const auto pieces = contourPieces(contourc(x, y, z, levels));
  ASSERT_EQ(pieces.size(), 3u);
  const std::vector<double> ascending = {0.25, 0.1 + 0.2, 0.5};
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(pieces[p].level),
              std::bit_cast<std::uint64_t>(ascending[p]));
    // A vertical line crosses each of the five grid rows once.
    ASSERT_EQ(pieces[p].x.size(), 5u);
    for (double xv : pieces[p].x) EXPECT_NEAR(xv, pieces[p].level, 1e-15);
    // Higher values lie on the left of the direction of travel: downwards here.
    EXPECT_EQ(pieces[p].y.front(), 2.0);
    EXPECT_EQ(pieces[p].y.back(), 0.0);
    EXPECT_FALSE(pieces[p].closed());
  }
  // A level equal to node values passes exactly through those nodes.
  for (double xv : pieces[2].x) EXPECT_EQ(xv, 0.5);
}

TEST(Contourc, ParaboloidGivesClosedRingsOfTheRightRadius) {
  // The spacing is 0.025. Linear interpolation of a square along a cell edge is off by at most
  // 0.025² / 4, about 0.00016, which moves the ring of radius 0.5 by about as much, well within
  // 2e-3.
  const auto x = linspace(-1, 1, 81), y = linspace(-1, 1, 81);
  const auto z = grid(x, y, [](double xv, double yv) { return xv * xv + yv * yv; });
  const std::vector<double> levels = {0.25, 0.5};
  const auto pieces = contourPieces(contourc(x, y, z, levels));
  ASSERT_EQ(pieces.size(), 2u);
  for (const auto& piece : pieces) {
    EXPECT_TRUE(piece.closed());
    // Exact equality is right here: a closed piece repeats its first point as its last.
    EXPECT_EQ(piece.x.front(), piece.x.back());
    EXPECT_EQ(piece.y.front(), piece.y.back());
    for (std::size_t i = 0; i < piece.x.size(); ++i) {
      EXPECT_NEAR(std::hypot(piece.x[i], piece.y[i]), std::sqrt(piece.level), 2e-3);
    }
  }
}

TEST(Contourc, NaNHoleCutsPiecesWhichEndAtIt) {
  const auto x = linspace(0, 10, 11), y = linspace(0, 10, 11);
  auto z = grid(x, y, [](double xv, double) { return xv; });
  z[5 * 11 + 5] = NAN;  // node (5, 5)
  const std::vector<double> levels = {4.5, 2.5};
  const auto pieces = contourPieces(contourc(x, y, z, levels));
  // One whole line at 2.5 and two halves at 4.5.
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].level, 2.5);  // untouched by the hole
  EXPECT_EQ(pieces[0].x.size(), 11u);
  // Level 4.5 runs through the two cells beside the NaN node: it stops at y = 6 and y = 4.
  EXPECT_EQ(pieces[1].level, 4.5);
  EXPECT_EQ(pieces[2].level, 4.5);
  std::vector<std::pair<double, double>> ends = {{pieces[1].y.front(), pieces[1].y.back()},
                                                 {pieces[2].y.front(), pieces[2].y.back()}};
  // The two halves may come in either order, so they are sorted by starting y; each still runs
  // downwards, from 4 to 0 and from 10 to 6.
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends[0], std::make_pair(4.0, 0.0));
  EXPECT_EQ(ends[1], std::make_pair(10.0, 6.0));
}

TEST(Contourc, RingAroundAHoleOpensAtTheHole) {
  const auto x = linspace(-1, 1, 21), y = linspace(-1, 1, 21);
  auto z = grid(x, y, [](double xv, double yv) { return xv * xv + yv * yv; });
  // Column 15 is x = 0.5 and row 10 is y = 0, and 0.5² is the level itself, so the ring would pass
  // right through this node.
  z[10 * 21 + 15] = NAN;  // node (0.5, 0)
  const std::vector<double> level = {0.25};
  const auto pieces = contourPieces(contourc(x, y, z, level));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_FALSE(pieces[0].closed());
  for (std::size_t end : {std::size_t{0}, pieces[0].x.size() - 1}) {
    // The four cells around the node are gone, so the ring breaks off where it meets y = 0.1 or y
    // = -0.1. There x is sqrt(0.25 - 0.01), about 0.49.
    EXPECT_NEAR(pieces[0].x[end], 0.5, 0.11);
    EXPECT_NEAR(std::abs(pieces[0].y[end]), 0.1, 1e-9);
  }
}

TEST(Contourc, DescendingAndRepeatedLevelsComeOutAscendingOnce) {
  const auto x = linspace(0, 3, 4), y = linspace(0, 1, 2);
  const auto z = grid(x, y, [](double xv, double) { return xv; });
  const std::vector<double> levels = {2.5, 0.5, 2.5, NAN, 1.5, 0.5};
  const ContourMatrix cm = contourc(x, y, z, levels);
  const auto pieces = contourPieces(cm);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].level, 0.5);
  EXPECT_EQ(pieces[1].level, 1.5);
  EXPECT_EQ(pieces[2].level, 2.5);
  // Each of the three pieces takes a header column and two points, 3 * 3 = 9. The header holds the
  // level in `first` and the number of points in `second`, hence the 2 below.
  EXPECT_EQ(cm.columns(), 9u);
  EXPECT_EQ(cm.second[0], 2.0);
}

TEST(Contourc, SaddleCellsAreResolvedByTheCentreValue) {
  const std::vector<double> x = {0, 1}, y = {0, 1};
  // Corners (0,0)=1, (1,0)=0, (0,1)=0, (1,1)=1; centre 0.5.
  const std::vector<double> z = {1, 0, 0, 1};
  // At 0.5 the centre counts as above: the high corners connect, the low ones are cut off.
  const auto joined = contourPieces(contourc(x, y, z, std::vector<double>{0.5}));
  ASSERT_EQ(joined.size(), 2u);
  for (const auto& p : joined) {
    // The middle of a segment tells which corner it cuts off: one from (0.5, 0) to (1, 0.5) has
    // its middle at (0.75, 0.25), beside the low corner (1, 0).
    const double mx = (p.x.front() + p.x.back()) / 2, my = (p.y.front() + p.y.back()) / 2;
    EXPECT_TRUE((mx > 0.5 && my < 0.5) || (mx < 0.5 && my > 0.5));  // around a low corner
  }
  // At 0.6 the centre is below: the segments cut off the high corners.
  const auto split = contourPieces(contourc(x, y, z, std::vector<double>{0.6}));
  ASSERT_EQ(split.size(), 2u);
  for (const auto& p : split) {
    // At 0.6 the crossings near (0, 0) are (0.4, 0) and (0, 0.4), with their middle at (0.2, 0.2).
    const double mx = (p.x.front() + p.x.back()) / 2, my = (p.y.front() + p.y.back()) / 2;
    EXPECT_TRUE((mx < 0.5 && my < 0.5) || (mx > 0.5 && my > 0.5));  // around a high corner
  }
}

TEST(Contourc, RandomFieldPiecesAreContinuousAndEndOnTheBorder) {
  const std::size_t nx = 60, ny = 45;
  const auto x = linspace(0, 59, nx), y = linspace(0, 44, ny);
  std::mt19937 rng(3);
  std::normal_distribution<double> noise;
  std::vector<double> z(nx * ny);
  for (double& v : z) v = noise(rng);
  const std::vector<double> levels = {-1, -0.3, 0, 0.4, 1.2};
  const auto pieces = contourPieces(contourc(x, y, z, levels));
  ASSERT_FALSE(pieces.empty());
  // Exact comparison works because a point on the border takes its coordinate from the first or
  // last axis value.
  auto onBorder = [&](double px, double py) { return px == 0 || px == 59 || py == 0 || py == 44; };
  for (const auto& p : pieces) {
    ASSERT_GE(p.x.size(), 2u);
    for (std::size_t i = 1; i < p.x.size(); ++i) {
      // Neighbouring points of a piece lie on edges of one cell, and cells are 1 by 1, so a larger
      // jump would mean that unrelated segments were joined.
      EXPECT_LE(std::abs(p.x[i] - p.x[i - 1]), 1.0);
      EXPECT_LE(std::abs(p.y[i] - p.y[i - 1]), 1.0);
    }
    // Without NaN nodes a line has nowhere to stop inside the grid: it closes on itself or runs
    // out at the border.
    if (!p.closed()) {
      EXPECT_TRUE(onBorder(p.x.front(), p.y.front()));
      EXPECT_TRUE(onBorder(p.x.back(), p.y.back()));
    }
  }
}

TEST(Contourc, ReportsProgressAndChecksTheGridSize) {
  const auto x = linspace(0, 1, 5), y = linspace(0, 1, 300);
  const auto z = grid(x, y, [](double xv, double yv) { return xv + yv; });
  std::vector<double> seen;
  contourc(x, y, z, std::vector<double>{0.5}, [&](double f) { seen.push_back(f); });
  ASSERT_FALSE(seen.empty());
  // Reports may repeat a value but must not go back, and the last one has to be exactly 1.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), 1.0);
  // Seven samples cannot fill a grid of 5 * 300 nodes.
  const std::vector<double> wrong(7, 0.0);
  EXPECT_THROW(contourc(x, y, wrong, std::vector<double>{0.5}), Error);
}

TEST(Contourc, StreamFedRowByRowEqualsTheWholeGrid) {
  const auto x = linspace(-2, 2, 33), y = linspace(-1, 3, 29);
  const auto z = grid(x, y, [](double xv, double yv) { return std::sin(2 * xv) * std::cos(yv); });
  const std::vector<double> levels = {-0.5, 0, 0.5};
  // The stream gets the x axis and levels up front and then one row at a time in ascending y;
  // finish() comes after the last row.
  ContourStream stream(x, levels);
  for (std::size_t i = 0; i < y.size(); ++i) {
    stream.addRow(y[i], std::span<const double>(z).subspan(i * x.size(), x.size()));
  }
  const ContourMatrix a = stream.finish();
  const ContourMatrix b = contourc(x, y, z, levels);
  // Equal without tolerance, so both ways must yield the same points and also the same order of
  // pieces.
  EXPECT_EQ(a.first, b.first);
  EXPECT_EQ(a.second, b.second);
}

TEST(ContourMatrixTest, MalformedHeaderIsRefused) {
  ContourMatrix cm;
  cm.first = {1.0, 0.0};
  // The header announces five points at level 1, but only one column follows it.
  cm.second = {5.0, 0.0};
  EXPECT_THROW(contourPieces(cm), Error);
}

}  // namespace
}  // namespace calvian::num
