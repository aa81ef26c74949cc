#pragma once

#include <Eigen/Core>

namespace calvian::editor {

// Which points (rows [x y]) lie on which segments (rows [x1 y1 x2 y2]): an N x M matrix of 0/1.
// A point is on a segment when its distance from the supporting line is at most tol and, unless
// extended is set, it lies less than 5 * tol beyond either end (the sum of its distances to the
// ends exceeds the length by less than 10 * tol). Zero-length segments hold no point. Each pair
// is evaluated with the segment's first end as origin, so survey coordinates keep their
// accuracy. Wrong widths throw "  Input matrix is wrong size".
Eigen::MatrixXi isonline(const Eigen::MatrixXd& pt, const Eigen::MatrixXd& line,
                         bool extended = false, double tol = 1e-6);

}  // namespace calvian::editor
