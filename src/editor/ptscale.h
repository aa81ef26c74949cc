#pragma once

#include <array>

namespace calvian::editor {

// The x and y limits of an axes: [xmin xmax ymin ymax].
struct AxesLimits {
  double xmin = 0;
  double xmax = 1;
  double ymin = 0;
  double ymax = 1;
};

// Converts a point between data coordinates and normalised coordinates of the axes box
// ((0, 0) the lower left limit corner, (1, 1) the upper right; logarithmic scales are not taken
// into account): data to normalised when toData is false, normalised to data when it is true.
std::array<double, 2> ptscale(const std::array<double, 2>& pt, const AxesLimits& limits,
                              bool toData = false);

}  // namespace calvian::editor
