#pragma once

#include <string>

#include "exchange/dxf_writer.h"

// The HEADER section of the release-14 DXF documents the program writes.
namespace calvian::exchange {

// [min max] of the drawing per axis, as $EXTMIN and $EXTMAX.
struct DxfExtents {
  double minX = 0, minY = 0, minZ = 0;
  double maxX = 0, maxY = 0, maxZ = 0;
};

// HEADER: release AC1014, the code page, the extents and the usual release-14 settings, with
// $HANDSEED = handseed (above every handle of the document).
void writeDxfHeader(DxfWriter& w, const DxfExtents& extents, const std::string& handseed);

}  // namespace calvian::exchange
