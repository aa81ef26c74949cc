#pragma once

#include <string>

#include "mainwin/toolbar_tooltip.h"

// Pointer tracking in the main window: the coordinate read-out of the status bar and the
// toolbar tooltips drawn beside the pointer in the drawing axes (the pair letrerito).
namespace calvian {

// The main window's motion handler ("coords"): writes the pointer's X and Y, rounded with the
// factors of digitos and printed with their formats, into the read-out while the pointer is over
// the drawing axes (limits included), fitting the read-out to the texts; keeps the tooltip pair
// in front of the drawing, creating it hidden when it is missing; and over a toolbar button or
// the layer pop-up shows the button's tooltip text beside it; elsewhere the tooltip is hidden
// and names no button ("Sin Contexto").
void coords();

// The read-out text of a coordinate: v rounded to 1/factor, printed with the format (safeFormat).
std::string readoutText(double v, double factor, const std::string& format);

// Fits the read-out boxes, their frame and the status text to the texts shown: each box 1.1
// times its text's width, the X box left of the Y box whose right edge stays, the frame 1.3 times
// both widths keeping its right edge, the status text reaching up to the frame.
void fitCoordinateReadout();

// The toolbar layout as pointer tracking reads it from the toolbars and windows.
ToolbarGeometry currentToolbarGeometry();

// Creates the tooltip pair in the drawing axes when it is missing (both hidden, text
// "Sin Contexto").
void ensureLetrerito();
// Sets the tooltip text and fits its box; nothing when the pair does not exist.
void setLetreritoText(const std::string& text);
// Gives the tooltip the text of the button under the pointer now, which a press may have changed
// (the Undo and Redo buttons name the step they would take); off the buttons it is left alone.
void followTooltipUnderPointer();

}  // namespace calvian
