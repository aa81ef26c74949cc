#pragma once

#include "platform/graphics/app_data.h"
#include "platform/graphics/typed_access.h"

// A point label names its point in its Tag, where other texts of the drawing hold their base
// size: it carries that name again under this application data, saved and copied with it, and
// the texts' zoom and the DXF export leave its size alone while both agree.
namespace calvian {

inline constexpr const char* kPointLabelName = "pointLabel";

inline bool isPointLabel(hg::Handle text) {
  const val::Value name = hg::getappdata(text, kPointLabelName);
  return name.isChar() && name.str() == hg::tagOf(text);
}

}  // namespace calvian
