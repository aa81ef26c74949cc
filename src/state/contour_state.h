#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The contour lines' variables that undo entries may restore by name: the spline contour
// handles and the dams; and the line types of the contour window: the type being edited
// (fields LineWidth, LineStyle, Color) and the types used per level (the same fields and
// `default`, 1 while only the built-in type is defined).
struct ContourState {
  val::Value H_TINspline;
  // The hand-drawn contours' contour matrix, one block per line in step with H_TINspline: a
  // header column [level; n] and n columns [x; y].
  val::Value CS_TINspline;
  // The style of a hand-drawn contour (fields LineWidth, LineStyle, Color), set by the contour
  // window from the contour of the chosen level.
  val::Value SplineProps;
  // The contour levels of the linear model; the contour window's level list indexes them.
  std::vector<double> cnivelTIN;
  val::Value Represas;
  // The drop and bubble path lines, whose points the terrain-model window replays in 3-D.
  hg::Handles Gotas;
  val::Value ejemploTipoLineas;
  val::Value TipoLineas;
};

ContourState& contourState();

}  // namespace calvian
