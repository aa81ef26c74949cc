#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/graphics/handle.h"

namespace calvian::exchange {

// Draws the line work of a DXF file (readDxfLineWork) into the drawing axes: one 3-D line per
// LINE, LWPOLYLINE or POLYLINE entity, with the default line properties, in file order. An
// entity lying wholly inside -40 < x, y < 40 is not drawn. Each entity that had to be skipped or
// left out, and each whose arcs are drawn as chords, gets a console line. Returns the drawn lines,
// or nullopt when the file cannot be read or is no ASCII DXF file (nothing is drawn then).
// `notDrawn`, when given, receives the entities of the drawing that were not drawn, by type.
std::optional<hg::Handles> leerDXF(const std::string& filenameIN,
                                   std::map<std::string, std::size_t>* notDrawn = nullptr);

}  // namespace calvian::exchange
