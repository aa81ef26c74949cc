#pragma once

#include <string>
#include <vector>

#include "exchange/dxf_writer.h"

// The TABLES section of the release-14 DXF documents the program writes.
namespace calvian::exchange {

struct DxfLayerRecord {
  std::string name;    // encoded for the code page
  std::string handle;  // from the document's handle counter
};

// TABLES: VPORT; LTYPE with BYBLOCK, BYLAYER, CONTINUOUS, DOT2, DASHDOT, CENTER2 and HIDDEN2;
// LAYER with layer "0" (unless the list has it) and one record per entry, colour 7 and linetype
// CONTINUOUS; STYLE STANDARD; VIEW; UCS; APPID ACAD; DIMSTYLE STANDARD; BLOCK_RECORD.
void writeDxfTables(DxfWriter& w, const std::vector<DxfLayerRecord>& layers);

}  // namespace calvian::exchange
