#pragma once

#include "exchange/importar_datos_asc.h"

// The dispatcher actions that bring measured data into the drawing: "importarDatos" (point file,
// identifier X Y Z), "importarDatosYX" (identifier Y X Z) and "importarDXF" (line work of a DXF
// drawing). Each first ends any drawing mode (empty OpEnDibujo, motion handler "coords", no
// release handler) and shows its hint in the status line.
namespace calvian::exchange {

// importarDatos / importarDatosYX: the point import (importardatosASC), then the layer pop-up
// shows the layer list with the current layer; after a successful import the status line says
// INFOListo (a cancel or an error keeps its own message).
void importarDatos(ColumnOrder order);

// importarDXF: the file dialog (*.dxf) in the data folder, which becomes the chosen folder; the
// line work drawn on the current layer, the extent, limits and tolerance brought up to it
// (fitDrawingToImport), INFOListo. Cancel: LEYENDALECTURACANCELADA and nothing changes. A file
// that cannot be read as DXF: a modal error dialog with ERRORDXFIlegible, and nothing changes.
void importarDXF();

}  // namespace calvian::exchange
