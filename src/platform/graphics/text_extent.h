#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/handle.h"
#include "platform/graphics/text_metrics.h"
#include "platform/value/value.h"

namespace calvian::hg {

// The lines of a String value: the rows of a char matrix, the entries of a cell, numbers as
// short texts.
std::vector<std::string> textLinesOf(const val::Value& string);

// The font of a text, axes or control, with the size in pixels.
Font fontOf(Handle h);

// The rectangle a text object covers, in figure pixels (the bounding box when rotated).
PixelRect textPixelBox(Handle text);

// The Extent property: a text's box [left bottom width height] in the text's units; a
// control's [0 0 width height] of its String in the control's units.
std::array<double, 4> extentOf(Handle h);

}  // namespace calvian::hg
