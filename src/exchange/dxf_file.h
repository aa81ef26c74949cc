#pragma once

#include <filesystem>

#include "exchange/dxf_entities.h"

namespace calvian::exchange {

// Writes the drawing as a release-14 DXF document to `target`. The document is written to a
// temporary file beside the target and renamed over it at the end, so a failure at any point
// (which throws Error, or whatever the progress callback throws) leaves no partial file and any
// earlier file of that name as it was. Layers: one record per scene layer, plus the layers the
// entities needed beyond them (the dimension layer, "0").
void writeDxfFile(const std::filesystem::path& target, const DxfScene& scene,
                  const DxfProgress& progress = {});

}  // namespace calvian::exchange
