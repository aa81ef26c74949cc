#pragma once

#include <string>
#include <string_view>

#include "dialogs/gui_handles.h"

// The interpolation method that the calculation windows share (valoresPorDefecto.CNtipo: 1
// cubic, 2 kriging, 3 linear triangulation), the data-point lamp they share, and the enabling
// rule of the contour window's calculate button.
namespace calvian::terrain {

// The method pop-up of every calculation window that exists shows `metodo`.
void actualizarMetodo(int metodo);
// The contour window shows the control groups of the current method and hides the others.
void habilitoMDT();
// After a click of a window's lamp: the data points highlighted (value 0) or not (value 1), and
// every lamp alike.
void prendoApago(const dialogs::GuiHandles& handles);
// Calculate is usable with three level texts and data points, and for kriging a sill and range
// that are positive numbers (not the placeholder texts) and a variogram with Range and Sill.
bool calculationAllowed(const dialogs::GuiHandles& handles);
// Some controls of the contour window act through other parts of it (labels, grid export, the
// kriging result set, drop paths, smooth curves, line types, the variogram block); each stays
// off until its part registers its tag here.
void registerContourControl(std::string tag);
bool contourControlRegistered(std::string_view tag);
void unregisterContourControl(std::string_view tag);
// Enables or disables the contour window's calculate button by that rule (and shows it), and
// the registered drop buttons by the drop rule.
void verSiHabilito(const dialogs::GuiHandles& handles);

}  // namespace calvian::terrain
