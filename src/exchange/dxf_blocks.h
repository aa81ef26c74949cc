#pragma once

#include "exchange/dxf_writer.h"

// The BLOCKS section of the release-14 DXF documents the program writes.
namespace calvian::exchange {

// BLOCKS: the model-space and paper-space blocks.
void writeDxfBlocks(DxfWriter& w);

}  // namespace calvian::exchange
