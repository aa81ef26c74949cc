#pragma once

namespace calvian::exchange {

// Registers the dispatcher actions of the data exchange: importarDatos, importarDatosYX,
// importarDXF, guardarDXF2D, guardarDXF3D, guardarDWG2D, guardarDWG3D, the 28 release variants
// of the four export actions (the name followed by 9, 10, 11, 13, 15, 25 or 26) and
// setearDXF2DWGprogram.
void registerExchangeActions();

}  // namespace calvian::exchange
