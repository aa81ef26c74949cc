#pragma once

#include "platform/graphics/object_api.h"

// The default line-style dialog: a zig-zag preview line whose style, width, colour and vertex
// marker the user edits; Aceptar copies it into the seven Line* fields of the preferences
// (LineWidth, LineStyle, LineColor, LineMarker, LineMarkerSize, LineMarkerEdgeColor,
// LineMarkerFaceColor), Cancelar and the close box throw it away. The marker is chosen in the
// point-style dialog, whose answer goes to the preview only. Not modal: the call returns the
// window at once.
//   settings::uisetlineprops_export({{"name", texto("MENUPCIONESLINEA")}});
namespace calvian::settings {

hg::Handle uisetlineprops_export(const hg::PropList& pairs);

void registerLineStyleDialog();

}  // namespace calvian::settings
