#pragma once

#include <array>

// The four view modes of the drawing: zoom in and out at a press ("zoomplus", "zoomminus"), zoom
// to a dragged window ("zoomon") and pan ("panning"). Their arming actions save the mode they
// interrupt; a right press returns to it.
namespace calvian::editor {

// Registers the four modes with the press handler and their cases with the motion and release
// handlers.
void registerViewModes();

// Sets the limits of the drawing axes when both ranges are finite and increasing; false (and
// nothing changed) otherwise.
bool setViewLimits(std::array<double, 2> x, std::array<double, 2> y);

// One zoom press at (mx, my): the view is scaled by k about the point (k < 1 zooms in), escala
// divided by k, the texts rescaled and the profile axes placed again.
void zoomAtPoint(double mx, double my, double k);

}  // namespace calvian::editor
