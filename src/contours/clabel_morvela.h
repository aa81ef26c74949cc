#pragma once

#include <vector>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

// The one way the program labels contour lines with their levels.
//
//   clabelMorvela({cs})                               '+' labels on every piece
//   clabelMorvela({cs, handlesValue(lines), ...})     labels cut into the lines (line or patch)
//   clabelMorvela({cs, Value("manual"), ...})         '+' labels placed by clicks
//   clabelMorvela({cs, Value::row({100, 200}), ...})  '+' labels on those levels only
//
// Further arguments: "manual", a level list, for cut-in labels a spacing ("lab", points) and
// name/value pairs given to every label text. Afterwards axes that are not held get the plain
// view (2-D plots) or the default 3-D view (contours with heights).
namespace calvian::contours {

// Throws Error("Not enough input arguments.") without arguments, and Error("First input must be
// a valid contour description matrix.") for a matrix whose both sides exceed 2.
hg::Handles clabelMorvela(const std::vector<val::Value>& args);

// Automatic labels cut into the lines that draw cs, with the default text properties: what a
// window that draws its own contours calls. Without lines there is nothing to label.
hg::Handles clabelMorvela(const val::Value& cs, const hg::Handles& lines);

// Whether the axes show contours with heights: the first patch among its descendants, or
// without patches its first line, has ZData.
bool IsThreeD(hg::Handle axes);

}  // namespace calvian::contours
