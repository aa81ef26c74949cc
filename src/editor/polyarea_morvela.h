#pragma once

#include <Eigen/Core>

namespace calvian::editor {

// Area (never negative), perimeter of the closed outline and centroid [cx cy] of a polygon.
struct PolygonMeasures {
  double area;
  double perim;
  Eigen::RowVector2d centroid;
};

// Measures the polygon whose vertices are the rows [x y] of crds (a 2 x N matrix, N other than
// 2, is read column-wise). The outline is closed implicitly; a last row equal to the first is
// taken as the closing repeat. Fewer than three vertices give NaN everywhere; a degenerate
// outline (area not above eps) has the mean of the rows as centroid. A matrix of any other shape
// throws "  POLYAREA: input matrix is wrong size".
PolygonMeasures polyareaMorvela(const Eigen::MatrixXd& crds);

}  // namespace calvian::editor
