#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"
#include "platform/value/value.h"

// Labels beside the contours: a '+' marker on the contour with the level written above and to
// its right, one per piece at a random place or one per click at the candidate point nearest
// the click (until Enter or a click outside the axes). The lines are not touched and no undo
// entry is recorded.
namespace calvian::contours {

struct PlusLabelOptions {
  bool manual = false;
  std::vector<double> levels;  // empty: every level
  hg::PropList textProps;
};

// From the arguments after the contour matrix: "manual" or a level list first, then name/value
// pairs.
PlusLabelOptions plusLabelOptions(std::vector<val::Value> args);

// The label text of level c among levels spread by cdelta (see plusLabelDelta) and reaching
// crange = max |level|.
std::string plusLabelText(double c, double crange, double cdelta);
// The smallest difference between consecutive levels over the largest |level|; 0 for none.
double plusLabelDelta(const std::vector<double>& levels);

// Marker and text of every label, alternately, in creation order. With threeD the labels sit at
// the height of their level.
hg::Handles plus_labels(bool threeD, const val::Value& cs, const PlusLabelOptions& options);

}  // namespace calvian::contours
