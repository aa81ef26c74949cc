#pragma once

#include "exchange/dxf_writer.h"

// The OBJECTS section of the release-14 DXF documents the program writes.
namespace calvian::exchange {

// OBJECTS: the root dictionary with the group and multiline-style dictionaries.
void writeDxfObjects(DxfWriter& w);

}  // namespace calvian::exchange
