#pragma once

#include <vector>

#include "dialogs/gui_handles.h"
#include "platform/graphics/handle.h"

// The hand-drawn contours of the linear model: with the block on, the data points are hidden,
// a working layer "<current layer>_spline" becomes the drawing layer, the vertices of the chosen
// level's contours are marked and the editor's spline mode draws smooth contours through them,
// clipped to the model. The block keeps what it changed (the points' visibility, the working
// layer and the layer before it) and puts it back when it is switched off or the window closes.
namespace calvian::contours {

// The use-splines check box: on builds the block, off takes it down. The block works on the
// current linear contours, or, when Add or Cerrar has just kept them, on the set kept.
void splineSwitch(const dialogs::GuiHandles& handles);
// The level pop-up: marks the vertices of that level's linear contours, hides the linear contours
// and takes their style for the next spline.
void chooseSplineLevel(const dialogs::GuiHandles& handles);
// The draw button: the editor's spline mode for a contour of the chosen level.
void drawSplineContour(const dialogs::GuiHandles& handles);
// The delete button: the last hand-drawn piece goes, with its block of the contour matrix.
void deleteLastSplinePiece(const dialogs::GuiHandles& handles);
// The close button's first step: with the block on, the linear contours go (the hand-drawn ones
// move to the contour-label layer) and the block is taken down.
void closeSplineBlock();

// The check box's value: the block is on while it is ticked.
bool splineBlockOn();

// The linear contours (and their levels) that Add or Cerrar has just handed to the drawing.
void rememberKeptLinearContours(const hg::Handles& lines, const std::vector<double>& levels);
// A new or reopened job: nothing of the block or of a kept set belongs to it.
void forgetSplineRecords();

}  // namespace calvian::contours
