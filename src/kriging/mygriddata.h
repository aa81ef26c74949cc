#pragma once

#include <Eigen/Core>
#include <string_view>

namespace calvian::terrain {

// Heights of the scattered points (x, y, z) at the query points (xi, yi), which have one shape,
// or are a row and a column of different lengths: these stand for the grid of their every pair
// (xi along the rows, yi down the columns). The result has the shape of the query points. Methods,
// compared without regard to case:
//   "linear" (default)  linear in the enclosing Delaunay triangle, NaN outside the hull;
//   "cubic"             Clough–Tocher cubic in the enclosing triangle, NaN outside the hull;
//   "nearest"           height of the nearest data point, also outside the hull;
//   "v4", "invdist"     biharmonic spline through every data point, defined everywhere.
// Points sharing a plan position are first merged with their mean height (one console line).
// Data that cannot be triangulated give NaN everywhere for the first three methods, with a
// console warning. Throws calvian::Error for mismatched arguments and "Unknown method.".
Eigen::MatrixXd mygriddata(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                           const Eigen::VectorXd& z, const Eigen::MatrixXd& xi,
                           const Eigen::MatrixXd& yi, std::string_view method = "linear");

// The same, giving back the query points the heights belong to: the grid a row and a column
// stand for, else xi and yi as they were given.
struct GriddataResult {
  Eigen::MatrixXd xi, yi, zi;
};
GriddataResult mygriddataWithPoints(const Eigen::VectorXd& x, const Eigen::VectorXd& y,
                                    const Eigen::VectorXd& z, const Eigen::MatrixXd& xi,
                                    const Eigen::MatrixXd& yi, std::string_view method = "linear");

}  // namespace calvian::terrain
