#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <span>
#include <vector>

namespace calvian::terrain {

// Scattered data after the clean-up that precedes gridding.
struct GriddataPoints {
  Eigen::VectorXd x, y, z;
};

// Points nearer than this in x and in y share a plan position: the cube root of the machine
// epsilon relative to the extent of the bulk of the points (twice the longer side of the box
// between the quartiles of x and of y, and never more than the whole extent), which a few points
// far from the rest do not move; and never more than a thousandth of the coordinates' unit, so
// that shots a few centimetres apart in a survey of kilometres stay apart. Points all at one
// position have no extent: 0.
double duplicateTolerance(std::span<const double> x, std::span<const double> y);

// Points far from all the others: outside the box between the quartiles of x and of y by more
// than kStrayFactor times its longer side (a coordinate written with digits left out, or as 0).
// The first `named` of them in order, their distances to the nearest point that is not far, and
// how many there are.
inline constexpr double kStrayFactor = 100;
struct StrayPoints {
  std::vector<std::size_t> named;
  std::vector<double> distance;
  std::size_t count = 0;
};
StrayPoints strayPoints(std::span<const double> x, std::span<const double> y,
                        std::size_t named = 5);

// Removes repeated rows [x y z], then averages the heights of points that share a plan
// position (within duplicateTolerance, compared between neighbours in y-then-x order)
// into one point, and prints "Duplicate x-y data points detected: using average of the z
// values." once when it averaged anything. The result is sorted by y, then x, then z; after an
// averaging, by x, then y, then z. The order decides which point wins a tie of the nearest
// method.
GriddataPoints mergeDuplicatePoints(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                    const Eigen::VectorXd& z);

}  // namespace calvian::terrain
