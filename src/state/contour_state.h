#pragma once

#include "platform/value/value.h"

namespace calvian {

// The contour lines' variables that undo entries may restore by name: the spline contour
// handles and the dams.
struct ContourState {
  val::Value H_TINspline;
  val::Value Represas;
};

ContourState& contourState();

}  // namespace calvian
