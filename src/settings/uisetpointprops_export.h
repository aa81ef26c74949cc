#pragma once

#include <string>

#include "platform/graphics/object_api.h"

// The default point-style dialog: a modal window with one preview point whose marker, size,
// edge and face colours the user edits; Aceptar writes them into Marker, MarkerSize,
// MarkerEdgeColor and MarkerFaceColor of the preferences, Cancelar and the close box write
// nothing. With the pair "linehandle", line, it starts from that line's marker instead of the
// point defaults and never changes the line; its answer still comes back through those four
// fields, which such a caller reads and then puts back.
//   settings::uisetpointprops_export({{"name", settings::pointDialogTitle()}});
namespace calvian::settings {

// Opens the dialog and returns its window at once (the window being modal).
hg::Handle uisetpointprops_export(const hg::PropList& pairs);

// The line form: opens on the line, waits until the window is gone and says whether Aceptar
// closed it (the answer is then in the four point-default fields).
bool uisetpointpropsForLine(hg::Handle line);

// The title every caller gives: the menu label of the default point style without its "&".
std::string pointDialogTitle();

void registerPointStyleDialog();

}  // namespace calvian::settings
