#pragma once

#include "dialogs/gui_handles.h"

// Dibujar and Agregar: the profile of the current row's trace requested from the helper and drawn
// into the row's profile axes (Dibujar with its kriging band, the reference line and the vertex
// letters, replacing what an earlier Dibujar drew there; Agregar a further line of the method now
// chosen). The row's objects are taken before the request: the answer goes to that row while it
// exists and is dropped, with a word in the status line, when it is gone; a cancelled request
// draws nothing.
namespace calvian::profiles {

void dibujar(const dialogs::GuiHandles& handles);
void agregar(const dialogs::GuiHandles& handles);

// The data aspect ratio of the exaggeration list's entry (1: 10, 2: 2, 3: 1).
void applyExaggeration(const dialogs::GuiHandles& handles);

}  // namespace calvian::profiles
