#pragma once

#include "platform/graphics/object.h"

// Internal to the graphics model.
namespace calvian::hg::detail {

// A patch holds its shape twice, as the runtime does: per-face columns (XData, YData, ZData,
// one column per face) and a vertex list with faces (Vertices, Faces). After one form is set
// the other is rebuilt from it.
void syncPatchData(Object& patch, PropId changed);

}  // namespace calvian::hg::detail
