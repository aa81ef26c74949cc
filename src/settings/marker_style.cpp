#include "settings/marker_style.h"

#include "platform/graphics/color.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/standard_dialogs.h"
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
  const hg::Handles lines = hg::findall(axes, hg::Query().type(hg::Type::Line).depth(1));
  if (lines.empty()) throw Error("the preview has no line");
  return lines.front();
}

}  // namespace calvian::settings
