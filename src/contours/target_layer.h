#pragma once

#include "dialogs/gui_handles.h"

// The layer that receives the contours (valoresPorDefecto.layerCNivel), chosen with the contour
// window's layer pop-up: entry 1 keeps it, entry 2 offers the existing layers but the data
// points' one, entry 3 makes a new layer. The pop-up then names the contour layer in entry 1.
namespace calvian::contours {

void chooseTargetLayer(const dialogs::GuiHandles& handles);

}  // namespace calvian::contours
