#pragma once

#include "platform/graphics/object.h"

// Internal to the graphics model.
namespace calvian::hg::detail {

// A patch holds its shape twice, as the runtime does: per-face columns (XData, YData, ZData,
// one column per face) and a vertex list with faces (Vertices, Faces). After one form is set
// the other is rebuilt from it.
void syncPatchData(Object& patch, PropId changed);

// The number of vertices of each face of per-face data: a row or a column is one face, a matrix
// has one face per column.
std::size_t verticesPerFace(const val::Value& xdata);

}  // namespace calvian::hg::detail
