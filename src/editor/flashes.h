#pragma once

#include <span>

#include "platform/graphics/handle.h"
#include "platform/graphics/object_api.h"

// Short feedback flashes of the editor: a property change, a pause that lets the window draw it,
// and the restore. The pauses let motion and painting go on; the window system holds presses,
// releases and keys until the flash is over.
namespace calvian::editor {

// A filled circle of diameter valoresPorDefecto.tol on the snapped vertex, in the highlight
// colour, for 0.25 s.
void snapFlash(double x, double y);

// Gives the object the look for the time, then restores exactly the values the named properties
// had (nothing is restored on an object deleted meanwhile).
void flashLook(hg::Handle h, const hg::PropList& look, double seconds);
// A picked line: width 3 in the highlight colour for 0.5 s.
void flashPickedLine(hg::Handle line);
// An area: a temporary patch in the highlight colour over the outline for 0.5 s.
void flashArea(std::span<const double> x, std::span<const double> y);

}  // namespace calvian::editor
