#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The line work of a DXF drawing: the LINE, LWPOLYLINE and POLYLINE entities of its ENTITIES
// section as 3-D vertex lists. Other entity types are passed over, and counted.
namespace calvian::exchange {

struct DxfPolyline {
  std::string type;      // "LINE", "LWPOLYLINE" or "POLYLINE"
  std::size_t line = 0;  // where the entity starts in the file
  std::vector<double> x, y, z;
  bool bulges = false;  // some of its segments are arcs, here read as their chords
};

struct DxfLineWork {
  // False when the text is no ASCII DXF file (a binary DXF, or text whose first line is no
  // group code); nothing else is then read.
  bool readable = false;
  std::vector<DxfPolyline> polylines;  // in file order
  // One line per entity that could not be read, saying where and why.
  std::vector<std::string> skipped;
  // The entities of the ENTITIES section that give no line work, by type: the types this reader
  // does not draw (ARC, CIRCLE, TEXT, INSERT, ...) and the line entities it skipped.
  std::map<std::string, std::size_t> notRead;
};

// Reads the entities group pair by group pair, acting on entity types only at code 0:
//   LINE        from (10, 20, 30) to (11, 21, 31);
//   LWPOLYLINE  vertices (10, 20) at the elevation 38;
//   POLYLINE    its VERTEX records (10, 20, 30) up to SEQEND; a 2-D polyline's vertices stand
//               at the elevation of its header point (30), a 3-D polyline's (flag 8) at their
//               own z; polygon meshes and polyface meshes are passed over.
// An LWPOLYLINE's or a 2-D POLYLINE's vertices are written in the coordinates of its plane, whose
// z axis is the extrusion direction (210, 220, 230; (0, 0, 1) when absent); they are given in
// world coordinates by the arbitrary-axis rule. A closed polyline (flag 70 bit 1) gets its first
// vertex again at the end. Arcs (bulges, 42) are read as their chords and marked; widths are not
// read. An entity with a value that is no number, x values without y, fewer than two
// vertices or a damaged group code is skipped and reported; the reading goes on.
DxfLineWork readDxfLineWork(std::string_view text);

}  // namespace calvian::exchange
