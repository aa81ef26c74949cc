/*
 * Gives the line-style and point-style dialogs their common marker operations. The preview line
 * itself holds the current size, so stepMarkerSize reads it, changes it and writes it back.
 */
#include "settings/marker_style.h"

#include <algorithm>

#include "platform/graphics/color.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/standard_dialogs.h"
#include "platform/graphics/style_bounds.h"
#include "platform/value/error.h"

namespace calvian::settings {

bool markerHasFace(const std::string& marker) {
  return marker != "+" && marker != "." && marker != "x" && marker != "none";
}

std::optional<val::Value> chooseColorRow(const std::string& title) {
  const std::optional<hg::Rgb> rgb = hg::standardDialogs().chooseColor(std::nullopt, title);
  if (!rgb) return std::nullopt;
  return hg::rgbValue(*rgb);
}

hg::Handle previewLine(hg::Handle axes) {
  // Depth 1 keeps the search to the axes and its direct children.
  const hg::Handles lines = hg::findall(axes, hg::Query().type(hg::Type::Line).depth(1));
  if (lines.empty()) throw Error("the preview has no line");
  return lines.front();
}

void stepMarkerSize(hg::Handle preview, hg::Handle smallerButton, bool bigger) {
  double size = std::min(hg::kLargestMarkerSize,
                         hg::get(preview, "MarkerSize").number(0) + (bigger ? 2 : -2));
  // From 3 a step down gives 1 and leaves the button on; the next gives -1, which is raised to 1
  // and turns it off.
  if (bigger) {
    hg::set(smallerButton, "Enable", val::Value("on"));
  } else if (size < 1) {
    size = 1;
    hg::set(smallerButton, "Enable", val::Value("off"));
  }
  hg::set(preview, "MarkerSize", val::Value(size));
}

}  // namespace calvian::settings
