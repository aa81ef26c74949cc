#pragma once

#include "platform/graphics/handle.h"

// Cerrar: every drawn profile copied into the plan as ordinary lines and texts on the profile
// layer (its lines, frame, ticks, tick labels, grid and axis labels, the profile axes' box from
// limit to limit filling the frame shrunk to the profile's aspect, so the copy holds what the
// window shows), the rows without a drawn
// profile removed, the traces moved to the profile layer, every object tagged with its row.
namespace calvian::profiles {

// Height over width of a profile axes' plot box.
double plotBoxAspect(hg::Handle axes);

// The plan copies of the drawn rows, each row's earlier copies deleted first.
hg::Handles transferirP_handle(double layerPerfiles);

// The transfer and the rows' objects hidden; the stacking of the drawing is kept, the tooltip
// brought first.
void cerrar();

}  // namespace calvian::profiles
