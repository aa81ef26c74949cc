#pragma once

#include <array>
#include <vector>

#include "platform/graphics/object.h"
#include "platform/value/value.h"

// Internal to the graphics model: the limits and ticks of axes, set or automatic.
namespace calvian::hg::detail {

// The X (0), Y (1) or Z (2) limits: the set ones, or in automatic mode the extent of the data
// of the visible children rounded out to tick steps, images fitting exactly ([0 1] without
// data).
std::array<double, 2> axesLimits(const Object& axes, int dim);
// Whether `child` reaches an end of the data extent the automatic limits of `dim` are found from
// (brought up to date first); false when the limits are set.
bool reachesAutomaticEnd(const Object& axes, Handle child, int dim);
// The colour limits: the set ones, or in automatic mode the range of the indexed colour data
// (CData, and FaceVertexCData of patches) of the visible patches, surfaces and images that map
// it scaled; [0 1] without such data, and a single value c widens to [c-1 c+1].
std::array<double, 2> axesColorLimits(const Object& axes);
// The tick positions: the set ones, or in automatic mode round steps within the limits, the
// densest whose labels keep clear of each other at the axes' size and font.
std::vector<double> axesTicks(const Object& axes, int dim);
// The tick labels: the set ones, or in automatic mode the ticks as whole numbers, short
// decimals or mantissas of one power of ten (a padded character matrix; see tickLabelsFor).
val::Value axesTickLabels(const Object& axes, int dim);

// Round tick steps (1, 2 or 5 times a power of ten) giving 4 to 11 ticks within [lo, hi].
std::vector<double> niceTicks(double lo, double hi);

}  // namespace calvian::hg::detail
