#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian {

// The contour results of the latest calculation of one method: the contour matrix, the levels
// the helper returned, the drawn lines and their labels.
struct MethodResults {
  val::Value CS, cnivel;
  hg::Handles H, clabel;
};

// The results the contour window replaces on its next calculation; the kriging run also keeps
// the standard-error contours and the slope arrows.
struct ContourResults {
  MethodResults cubico, krigeado, TIN;
  val::Value Csigma, errlevel;
  hg::Handles Hsigma, clabelError, Hflechas;
};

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
  // The labels of the hand-drawn contours, oldest first.
  hg::Handles clabelTINspline;
  // The contour levels of the linear model; the contour window's level list indexes them.
  std::vector<double> cnivelTIN;
  val::Value Represas;
  val::Value ejemploTipoLineas;
  val::Value TipoLineas;
  // The drop and bubble paths drawn in the plan (some may be deleted), each tagged "Gota", whose
  // points the terrain-model window replays in 3-D; after a 3-D view is reopened, its hidden
  // copies.
  hg::Handles Gotas;
  // The latest results of each method; after a 3-D view is reopened, its hidden contour copies.
  ContourResults results;
};

ContourState& contourState();

// The contour window's built-in line type (ejemploTipoLineas and TipoLineas at start): width 0.5,
// style {"-"}, black.
val::Value builtInLineType();

}  // namespace calvian
