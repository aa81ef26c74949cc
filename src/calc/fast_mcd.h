#pragma once

#include <Eigen/Core>
#include <span>
#include <vector>

namespace calvian::calc {

// Robust location and scatter of points in the plane by the minimum covariance determinant.
struct RobustFit {
  Eigen::Vector2d centre = Eigen::Vector2d::Zero();
  Eigen::Matrix2d scatter = Eigen::Matrix2d::Zero();
  // Points within the robust distance cut-off (squared distance <= χ²₂(0.975) = 7.378 under
  // the final centre and scatter).
  std::vector<bool> inliers;
};

// χ²₂ quantile at 0.975: the squared robust distance beyond which a point is an outlier.
inline constexpr double kOutlierCutoff = 7.377758908227871;

// FAST-MCD with h = ⌊(n + 3)/2⌋: concentration steps from many
// random elemental starts (a fixed seed, so equal input gives equal output), the best subsets
// iterated to convergence; the raw scatter scaled for consistency at the normal model, then one
// reweighting step over the points within the cut-off. When h or more points lie exactly on a
// line (a scatter of zero determinant) that line is the fit and its points are the inliers.
// Throws calvian::Error for no points.
RobustFit fastMcd(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::calc
