#pragma once

#include <string_view>

#include "platform/value/value.h"

// The view actions of k72: zoom to the whole drawing ('zoomextent'), the arming of the zoom and
// pan modes ('zoomon', 'zoomplus', 'zoomminus', 'panning'), 'zoomoff', the grid and annotation
// toggles ('VerGrilla', 'VerAcotaciones'), and the mouse actions 'down', 'motion' and 'up'.
namespace calvian {

// Registers the actions with k72 and the press, motion and release handlers as program
// functions ("k72down", "k72motion", "k72up").
void registerViewActions();

// The 16 x 16 pointer image of a view mode ("zoomon", "zoomplus", "zoomminus", "panning"): 1 for
// a black pixel, NaN for a transparent one.
val::Value viewPointer(std::string_view mode);

void zoomextent();
// 'VerGrilla' and 'VerAcotaciones'.
void registerViewToggles();

}  // namespace calvian
