#pragma once

#include "dialogs/gui_handles.h"

// The contour window's polygons drawn in the plan: the data polygon and the holes. The closed
// polygon mode is armed for a purpose; the region completion takes the finished polygon.
namespace calvian::contours {

// "seleccionarDatos" (the points inside become the data, the polygon the model boundary) or
// "agregarAgujero" (the polygon becomes a hole).
void armRegionPolygon(const char* purpose);

// Holes that are gone or soft-deleted leave the list; the current hole keeps its place.
void purgeHoles();
// Deletes the current hole; with no hole left the hole buttons disable.
void deleteCurrentHole(const dialogs::GuiHandles& handles);
// Steps to the next hole (after the last, the first) and flashes it red.
void showNextHole(const dialogs::GuiHandles& handles);

}  // namespace calvian::contours
