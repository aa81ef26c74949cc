#pragma once

#include <Eigen/Core>
#include <memory>
#include <string_view>

namespace calvian::terrain {

// The "linear" or "cubic" surface of mygriddata for one set of scattered points, built once
// (duplicate merge, triangulation, gradients) and then read at any number of single points. Its
// heights are mygriddata's at those points, to the bit: NaN outside the hull and everywhere for
// data that cannot be triangulated.
class GriddataInterpolant {
 public:
  // Throws calvian::Error as mygriddata does for mismatched or non-finite data and an unknown
  // method (only "linear" and "cubic" are kept).
  GriddataInterpolant(const Eigen::VectorXd& x, const Eigen::VectorXd& y, const Eigen::VectorXd& z,
                      std::string_view method);
  ~GriddataInterpolant();
  GriddataInterpolant(const GriddataInterpolant&) = delete;
  GriddataInterpolant& operator=(const GriddataInterpolant&) = delete;

  double operator()(double x, double y) const;

 private:
  struct Surface;
  std::unique_ptr<Surface> surface_;
};

}  // namespace calvian::terrain
