#pragma once

#include <QRect>
#include <QRectF>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/render/axes_frame.h"
#include "platform/render/color_mapping.h"
#include "platform/render/paint_order.h"
#include "platform/render/point_group.h"

class QPainter;

namespace calvian::render {

class DrawnItem;
class MarkerSprites;
class ThinLineRaster;

// Where and with what one pass paints.
struct PaintTarget {
  QPainter& painter;
  QRect area;                        // device pixels to repaint; nothing outside is touched
  ThinLineRaster* raster = nullptr;  // set on raster targets
  MarkerSprites* sprites = nullptr;  // set on raster targets
};

// The device box a child covered in the last frame painted (empty when none).
QRectF paintedBounds(const ChildSlot& slot);

// What an axes shows besides its own decoration.
struct AxesContent {
  PaintOrder children;  // without the title and labels
  ChildSlot title, xLabel, yLabel;
  std::vector<std::unique_ptr<PointGroup>> groups;
  // Whether a child coloured by its data was put in the order (it may have left since).
  bool colorData = false;
};

// Which part of an axes one pass paints: its base (background, and grid and box when they lie
// under the children), the children [begin, end) of AxesContent::children, and its overlay
// (grid and box when they lie over the children, tick labels, title and axis labels). The
// renderer paints the newest children of an axes over a kept image of everything below them.
struct AxesPart {
  bool base = true;
  std::size_t begin = 0, end = static_cast<std::size_t>(-1);
  bool overlay = true;
};

// Paints one axes into the target's area: background, grid, box and ticks (under or over the
// children by Layer), the children oldest first so the newest lies on top, each clipped to the
// plot box when its Clipping is on and passed over when it lies outside the area, then the tick
// labels, title and axis labels. In a 3-D view lines, patches and surfaces go through one depth
// buffer and the other objects are drawn over them. An invisible axes still shows its children
// and title.
void paintAxes(PaintTarget& target, const AxesFrame& frame, const ColorMapping& colors,
               const QColor& figureColor, const AxesContent& content, const AxesPart& part = {});

}  // namespace calvian::render
