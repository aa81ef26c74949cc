#pragma once

#include <limits>
#include <span>
#include <vector>

namespace calvian::num {

// Common face of the scattered-data kernels (linear, cubic, nearest, biharmonic): evaluation at
// arbitrary query points and a fast path for the nodes of a regular grid. Results never depend on
// the number of threads used. Points where the kernel is not defined (outside the hull for the
// triangle-based kernels, NaN queries) give NaN.
class ScatteredInterpolant {
 public:
  virtual ~ScatteredInterpolant() = default;

  // Value at one point.
  double operator()(double x, double y) const {
    int cursor = -1;
    return valueAt(x, y, cursor);
  }
  // Values at the points (xq[i], yq[i]).
  std::vector<double> evaluate(std::span<const double> xq, std::span<const double> yq) const;
  // Values at the grid nodes (xg[j], yg[i]) as a row-major table of yg.size() rows and
  // xg.size() columns: element i * xg.size() + j belongs to row i (yg[i]) and column j (xg[j]).
  std::vector<double> evaluateGrid(std::span<const double> xg, std::span<const double> yg) const;

 protected:
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // `cursor` carries a walking state between nearby consecutive queries (-1: none yet).
  virtual double valueAt(double x, double y, int& cursor) const = 0;
  // Values at the nodes (xg[j], y) of one grid row into out[j], as valueAt gives them walking
  // along the row from a fresh start. Kernels override it to keep per-row state at hand.
  virtual void valuesAlongRow(std::span<const double> xg, double y, double* out) const;
};

}  // namespace calvian::num
