#pragma once

#include <Eigen/Core>

namespace calvian::editor {

// Which segments of line1 cross which segments of line2, N1 x N2, entry (i, j) for segment i of
// line1 against segment j of line2; x and y hold the crossing points (0 where none).
struct Intersections {
  Eigen::MatrixXi intsct;
  Eigen::MatrixXd x;
  Eigen::MatrixXd y;
};

// Segment lists hold one segment per row [x1 y1 x2 y2]. A pair crosses when neither segment has
// both ends strictly on one side of the other's supporting line, so touching ends and
// T-junctions count; parallel, collinear and zero-length pairs (determinant below eps) do not.
// Each pair is evaluated in a frame whose origin is the first end of the line1 segment, so that
// crossings at survey coordinates keep the accuracy they have near the origin. A list that is not
// four columns wide throws "INTRSECT: Input matrices must have 4 columns".
Intersections intrsect(const Eigen::MatrixXd& line1, const Eigen::MatrixXd& line2);

}  // namespace calvian::editor
