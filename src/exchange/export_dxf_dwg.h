#pragma once

#include <optional>
#include <string>

#include "exchange/dxf_entities.h"

// The export of the drawing to a DXF or DWG file: the release-14 DXF document of the visible
// objects, and for DWG or another DXF release the hand-off to the external converter.
namespace calvian::exchange {

// The scene of the drawing axes for an export: the layer list of the main window as DXF names
// (validChars for the parameters, encoded for the code page, made distinct), the dimension layer
// named after MENUDIBUJARACOTACIONES, and the line width, hatch, zoom and font settings.
DxfScene currentScene(int dimensiones, const std::string& acadVersion);

// exportDXFDWG: writes the drawing to `dxffile`. `formato` "DWG" (any letter case) makes a DWG
// file, anything else a DXF file; `dimensiones` 3 writes heights, 2 a flat drawing with the
// hidden point labels tagged "Borrame". `acadVersion` holds the converter parameters (none:
// valoresPorDefecto.DXF2DWGparameters); a DWG, or a DXF whose parameters do not name release 14,
// goes through the converter, and the release-14 file and the converter's output stay in a
// private temporary folder until the result replaces the target.
// While it writes a wait bar shows the progress. Success: the status line shows
// LEYENDAEXPORTACIONEXITOSA with "DXF" replaced by the format, and true is returned. Failure (no
// converter, a file that cannot be written, a converter that fails): no target file is made or
// changed, the wait bar is closed, a modal error dialog tells why, and false is returned.
// While the converter runs the wait bar offers to cancel: cancelling stops the converter, leaves
// the target as it was, shows LEYENDAEXPORTACIONCANCELADA and returns false. When the program
// exits meanwhile (its exit stops the converter), nothing more is shown.
bool exportDXFDWG(const std::string& dxffile, const std::string& formato, int dimensiones = 3,
                  const std::optional<std::string>& acadVersion = std::nullopt);

}  // namespace calvian::exchange
