#pragma once

#include "exchange/dxf_writer.h"

// The CLASSES section of the release-14 DXF documents the program writes.
namespace calvian::exchange {

// CLASSES: the class records of a release-14 document.
void writeDxfClasses(DxfWriter& w);

}  // namespace calvian::exchange
