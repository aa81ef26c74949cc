#pragma once

#include <string>
#include <vector>

#include "exchange/dxf_writer.h"

// The fixed parts of the release-14 DXF documents the program writes: HEADER, CLASSES, TABLES,
// BLOCKS and OBJECTS around the ENTITIES section.
namespace calvian::exchange {

// [min max] of the drawing per axis, as $EXTMIN and $EXTMAX.
struct DxfExtents {
  double minX = 0, minY = 0, minZ = 0;
  double maxX = 0, maxY = 0, maxZ = 0;
};

struct DxfLayerRecord {
  std::string name;    // encoded for the code page
  std::string handle;  // from the document's handle counter
};

// HEADER: release AC1014, the code page, the extents and the usual release-14 settings, with
// $HANDSEED = handseed (above every handle of the document).
void writeDxfHeader(DxfWriter& w, const DxfExtents& extents, const std::string& handseed);
// CLASSES: the class records of a release-14 document.
void writeDxfClasses(DxfWriter& w);
// TABLES: VPORT; LTYPE with BYBLOCK, BYLAYER, CONTINUOUS, DOT2, DASHDOT, CENTER2 and HIDDEN2;
// LAYER with layer "0" (unless the list has it) and one record per entry, colour 7 and linetype
// CONTINUOUS; STYLE STANDARD; VIEW; UCS; APPID ACAD; DIMSTYLE STANDARD; BLOCK_RECORD.
void writeDxfTables(DxfWriter& w, const std::vector<DxfLayerRecord>& layers);
// BLOCKS: the model-space and paper-space blocks.
void writeDxfBlocks(DxfWriter& w);
// OBJECTS: the root dictionary with the group and multiline-style dictionaries.
void writeDxfObjects(DxfWriter& w);

}  // namespace calvian::exchange
