#pragma once

#include <optional>
#include <string>
#include <vector>

// Which toolbar button lies under the pointer, from the layout rules of the toolbars, and where
// its tooltip goes. Pure geometry: the caller reads the buttons and the windows.
namespace calvian {

// A row (toolbar 1) or column (toolbar 2, palettes 4 and 6) of buttons: the lower-left corner of
// its first button, the tags of its buttons in order, and whether its first button is visible.
struct ToolbarStrip {
  double x = 0, y = 0;
  std::vector<std::string> tags;
  bool visible = true;
};

struct ToolbarGeometry {
  double figWidth = 0, figHeight = 0;  // main window size in pixels
  double h = 0, w = 0;                 // button height and width
  double axesLeft = 0;                 // left edge of the drawing axes, normalized
  ToolbarStrip toolbar1, toolbar2, palette4, palette5, palette6;
};

struct TooltipHit {
  std::string key;     // the language key of the tooltip
  double anchorX = 0;  // the text's bottom-left corner, window pixels
  double anchorY = 0;
};

// The regions, tested in order, the first containing the point winning (edges inside): toolbar 1,
// the layer pop-up beside it, toolbar 2, palette 4 when shown, else palette 5 and palette 6 when
// shown. While palette 4 is shown the test ends there. Toolbars without buttons have no region.
std::optional<TooltipHit> toolbarTooltipAt(double mouseX, double mouseY, const ToolbarGeometry& g);

}  // namespace calvian
