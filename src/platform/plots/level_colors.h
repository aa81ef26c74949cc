#pragma once

#include <span>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// Shared by the plot functions: the grid a plot draws and the levels and colours of contours.
namespace calvian::plots {

// A grid as the plot functions take it: x per column, y per row, z row-major (ny x nx, the
// row of z following y), NaN where there is no value.
struct GridData {
  std::vector<double> x, y, z;
  std::size_t nx() const { return x.size(); }
  std::size_t ny() const { return y.size(); }
  // The z values as an ny x nx matrix value (column-major), and x and y as a row and a column.
  val::Value zValue() const;
  val::Value xValue() const;
  val::Value yValue() const;
};

// n levels evenly spaced strictly inside the finite range of z (none when z is flat or empty).
std::vector<double> autoLevels(std::span<const double> z, int n);

// The colour of a value through the window's colormap and the range [lo, hi], as a 1 x 3 value.
val::Value levelColor(hg::Handle ax, double value, double lo, double hi);

}  // namespace calvian::plots
