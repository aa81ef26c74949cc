#pragma once

#include "dialogs/gui_handles.h"

// The hand-drawn contours of the linear model: with the block on, the data points are hidden,
// a working layer "<current layer>_spline" becomes the drawing layer, the vertices of the chosen
// level's contours are marked and the editor's spline mode draws smooth contours through them,
// clipped to the model. The block keeps what it changed (the points' visibility, the working
// layer and the layer before it) and puts it back when it is switched off or the window closes.
namespace calvian::contours {

// The use-splines check box: on builds the block, off takes it down.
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

bool splineBlockOn();

}  // namespace calvian::contours
