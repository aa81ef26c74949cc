#pragma once

#include "platform/graphics/object_api.h"

// The number-format dialog: how coordinates X, Y, Z, distances, angles, slopes and errors are
// shown. One quantity at a time is loaded into the fields (format type, field width, decimals,
// unit); ten examples are printed with the format being built; Aplicar stores it in `digitos`,
// Aceptar closes keeping what was applied, Cancelar puts `digitos` back as it was at opening.
// The dialog does not wait: the main window stays usable while it is open.
//   settings::setearformato_export({{"position", pos}});
namespace calvian::settings {

// Opens the dialog (or reuses the open one) with the given pairs and returns its window.
hg::Handle setearformato_export(const hg::PropList& pairs);

// Makes the dialog's program function known to callback texts.
void registerNumberFormatDialog();

}  // namespace calvian::settings
