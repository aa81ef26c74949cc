#include "editor/dentro_fuera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editor/cae_dentro.h"
#include "platform/value/error.h"

namespace calvian::editor {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

Eigen::MatrixXd ring(std::initializer_list<std::array<double, 2>> pts) {
  Eigen::MatrixXd m(static_cast<Eigen::Index>(pts.size()), 2);
  Eigen::Index i = 0;
  for (const auto& p : pts) m.row(i++) << p[0], p[1];
  return m;
}

// The data polygon [0, 10] x [0, 10] and a hole [4, 6] x [4, 6] listed so that its top side
// comes before its bottom side.
const Eigen::MatrixXd kOuter = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
const Eigen::MatrixXd kHole = ring({{4, 6}, {6, 6}, {6, 4}, {4, 4}, {4, 6}});

XYData line(std::initializer_list<std::array<double, 2>> pts) {
  XYData d;
  for (const auto& p : pts) {
    d.x.push_back(p[0]);
    d.y.push_back(p[1]);
  }
  return d;
}

std::vector<double> col(const Eigen::MatrixXd& m, int c) {
  return {m.col(c).data(), m.col(c).data() + m.rows()};
}

num::ContourMatrix contour(const std::vector<std::pair<double, XYData>>& pieces) {
  num::ContourMatrix c;
  for (const auto& [level, piece] : pieces) {
    c.first.push_back(level);
    c.second.push_back(static_cast<double>(piece.size()));
    c.first.insert(c.first.end(), piece.x.begin(), piece.x.end());
    c.second.insert(c.second.end(), piece.y.begin(), piece.y.end());
  }
  return c;
}

// Compares two contour matrices column by column, NaN levels equal to NaN.
void expectContour(const num::ContourMatrix& got, const num::ContourMatrix& want) {
  ASSERT_EQ(got.columns(), want.columns());
  for (std::size_t c = 0; c < got.columns(); ++c) {
    const double g[2] = {got.first[c], got.second[c]}, w[2] = {want.first[c], want.second[c]};
    for (int r = 0; r < 2; ++r) {
      if (std::isnan(w[r]))
        EXPECT_TRUE(std::isnan(g[r])) << "column " << c;
      else
        EXPECT_NEAR(g[r], w[r], 1e-12) << "column " << c << " row " << r;
    }
  }
}

TEST(DentroFuera, PiecesLeavingAndReenteringAPolygonWithAHole) {
  // Level 100 leaves the polygon through its bottom side and comes back; the NaN level enters
  // at a vertex lying on the top side and runs down through the hole.
  const num::ContourMatrix cs = contour({
      {100, line({{-2, 2}, {3, 2}, {3, -2}, {7, -2}, {7, 2}, {12, 2}})},
      {kNaN, line({{5, 12}, {5, 10}, {5, 8}, {5, 2}, {5, 1}})},
  });
  const num::ContourMatrix clipped = dentroFuera(cs, {kOuter}, {kHole});
  // Each piece's first run comes last; crossings start and end the runs; the border vertex
  // (5, 10) stays between its two crossings; the cut through the hole follows the segment.
  expectContour(clipped, contour({
                             {100, line({{7, 0}, {7, 2}, {10, 2}})},
                             {100, line({{0, 2}, {3, 2}, {3, 0}})},
                             {kNaN, line({{5, 4}, {5, 2}, {5, 1}})},
                             {kNaN, line({{5, 10}, {5, 10}, {5, 10}, {5, 8}, {5, 6}})},
                         }));
}

TEST(DentroFuera, WholeInsideUnchangedOutsideDroppedAndSinglePointsKept) {
  const XYData inside = line({{1, 1}, {2, 3}, {3, 1}});
  const num::ContourMatrix cs =
      contour({{7, inside}, {8, line({{20, 20}, {30, 30}})}, {9, line({{2, 2}})}});
  expectContour(dentroFuera(cs, {kOuter}, {kHole}), contour({{7, inside}, {9, line({{2, 2}})}}));
  EXPECT_TRUE(dentroFuera(contour({{8, line({{20, 20}, {30, 30}})}}), {kOuter}).empty());
  EXPECT_TRUE(dentroFuera(num::ContourMatrix{}, {kOuter}).empty());
}

TEST(DentroFuera, OnlyTheHoleClipsWhenTheInnerListHoldsEmptyEntries) {
  const num::ContourMatrix cs = contour({{1, line({{0, 5}, {10, 5}})}});
  expectContour(dentroFuera(cs, {Eigen::MatrixXd()}, {kHole}),
                contour({{1, line({{6, 5}, {10, 5}})}, {1, line({{0, 5}, {4, 5}})}}));
}

TEST(DentroFuera, BothListsEmptyIsRejected) {
  try {
    dentroFuera(contour({{1, line({{0, 5}, {10, 5}})}}), {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Ambos parametros no pueden ser vacios");
  }
}

TEST(CaeDentro, BorderVertexStaysInsideAndLeavesTheOutsidePart) {
  const std::vector<double> xv = col(kOuter, 0), yv = col(kOuter, 1);
  const PolylineList through = {line({{8, 5}, {10, 5}, {12, 5}})};
  const PolylineList in = caeDentro(through, xv, yv);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0], line({{8, 5}, {10, 5}, {10, 5}, {10, 5}}));
  const PolylineList out = caeFuera(through, xv, yv);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], line({{10, 5}, {12, 5}}));
  EXPECT_EQ(out[1], line({{10, 5}}));
}

TEST(CaeDentro, ASegmentCuttingACornerKeepsItsChordWithTheMidpoint) {
  // y = x + 9 enters through the left side at (0, 9) and leaves through the top at (1, 10).
  const PolylineList corner = {line({{-1, 8}, {3, 12}})};
  const std::vector<double> xv = col(kOuter, 0), yv = col(kOuter, 1);
  const PolylineList in = caeDentro(corner, xv, yv);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0], line({{0, 9}, {0.5, 9.5}, {1, 10}}));
  // An open ring is closed: the same answer without the repeated first vertex.
  const std::vector<double> openX(xv.begin(), xv.end() - 1), openY(yv.begin(), yv.end() - 1);
  EXPECT_EQ(caeDentro(corner, openX, openY), in);
  EXPECT_TRUE(caeDentro(PolylineList{XYData{}}, xv, yv).empty());
}

TEST(CaeDentro, ClosedLoopIsCutAtItsStartWithTheFirstRunLast) {
  // A loop starting inside, crossing the right side twice.
  const PolylineList loop = {line({{8, 4}, {12, 4}, {12, 6}, {8, 6}, {8, 4}})};
  const std::vector<double> xv = col(kOuter, 0), yv = col(kOuter, 1);
  const PolylineList in = caeDentro(loop, xv, yv);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0], line({{10, 6}, {8, 6}, {8, 4}}));
  EXPECT_EQ(in[1], line({{8, 4}, {10, 4}}));
}

}  // namespace
}  // namespace calvian::editor
