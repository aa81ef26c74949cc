#pragma once

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The contour lines' variables that undo entries may restore by name: the spline contour
// handles and the dams; and the line types of the contour window: the type being edited
// (fields LineWidth, LineStyle, Color) and the types used per level (the same fields and
// `default`, 1 while only the built-in type is defined).
struct ContourState {
  val::Value H_TINspline;
  val::Value Represas;
  val::Value ejemploTipoLineas;
  val::Value TipoLineas;
  // The hole patches of the terrain model and the one the contour window shows (1-based).
  hg::Handles Agujeros;
  int numAgujero = 0;
};

ContourState& contourState();

}  // namespace calvian
