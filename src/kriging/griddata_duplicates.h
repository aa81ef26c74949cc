#pragma once

#include <Eigen/Core>

namespace calvian::terrain {

// Scattered data after the clean-up that precedes gridding.
struct GriddataPoints {
  Eigen::VectorXd x, y, z;
};

// Removes repeated rows [x y z], then averages the heights of points that share a plan
// position (within max(range x, range y)·∛eps, compared between neighbours in y-then-x order)
// into one point, and prints "Duplicate x-y data points detected: using average of the z
// values." once when it averaged anything. The result is sorted by y, then x, then z; after an
// averaging, by x, then y, then z. The order decides which point wins a tie of the nearest
// method.
GriddataPoints mergeDuplicatePoints(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                    const Eigen::VectorXd& z);

}  // namespace calvian::terrain
