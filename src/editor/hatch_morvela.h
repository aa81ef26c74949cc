#pragma once

#include <optional>
#include <string>

#include "platform/graphics/handle.h"
#include "platform/value/value.h"

namespace calvian::editor {

// Fills the outline made of the vertex lists of `obj` (lines or patches; only the first one's
// type is checked) with parallel hatch lines drawn in the current axes as one line object, which
// is returned. `angle` is the direction in degrees counter-clockwise from the screen's
// horizontal, or [angle step] or [angle step width]; `color` an RGB triple or a colour text
// (a colour letter may carry a line style, as "r--"); `style` a line style; `step` the distance
// between hatch lines in points on the screen; `width` the line width in points. The hatch is
// stored in data coordinates. The axes' Units are set to "points" while the screen geometry is
// read and restored on every path, failures included. When the first object is neither a line
// nor a patch, a console line says so and nothing is drawn (nullopt).
std::optional<hg::Handle> hatchMorvela(const hg::Handles& obj, const val::Value& angle = 45.0,
                                       const val::Value& color = val::Value::row({1, 1, 1}),
                                       std::string style = "-", double step = 10, double width = 1);

}  // namespace calvian::editor
