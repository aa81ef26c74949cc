/*
 * Builds the item that draws a graphics object, chosen by the object's type, with the visibility,
 * clipping and highlight state that items share read once at construction; a depth test decides
 * what still shows over a 3-D scene.
 */
#include "platform/render/drawn_item.h"

#include <cmath>

#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/depth_raster.h"
#include "platform/render/image_item.h"
#include "platform/render/line_item.h"
#include "platform/render/patch_item.h"
#include "platform/render/point_item.h"
#include "platform/render/rectangle_item.h"
#include "platform/render/surface_item.h"
#include "platform/render/text_item.h"

namespace calvian::render {

bool PaintContext::hiddenInScene(double x, double y, double d) const {
  if (!depth) return false;
  const Projector& p = frame.projector();
  // Negated so that a NaN depth counts as hidden too.
  if (p.perspective && !(d >= p.near)) return true;
  // Must precede the casts below: converting NaN or infinity to int is undefined.
  if (!std::isfinite(x) || !std::isfinite(y)) return true;
  const float stored =
      depth->depthAt(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
  // With depthBias 0.01 and 0.50 stored, depth 0.505 shows (0.495 <= 0.50) and 0.52 is hidden.
  return !(d - depthBias <= stored);
}

DrawnItem::DrawnItem(hg::Handle h) : handle_(h) {
  static const hg::PropId highlight = hg::propIdOf("SelectionHighlight");
  highlighted_ = hg::isSelected(h) && hg::wordOf(h, highlight) == "on";
  clipped_ = hg::wordOf(h, hg::prop::Clipping) == "on";
  visible_ = hg::isVisible(h);
}

std::unique_ptr<DrawnItem> makeDrawnItem(hg::Handle h) {
  switch (hg::typeOf(h)) {
    case hg::Type::Line:
      // The vertex count picks the class here, so an item built for one vertex doesn't suit the
      // line once it has more.
      if (isOneVertexLine(h)) return std::make_unique<PointItem>(h);
      return std::make_unique<LineItem>(h);
    case hg::Type::Patch:
      return std::make_unique<PatchItem>(h);
    case hg::Type::Text:
      return std::make_unique<TextItem>(h);
    case hg::Type::Rectangle:
      return std::make_unique<RectangleItem>(h);
    case hg::Type::Image:
      return std::make_unique<ImageItem>(h);
    case hg::Type::Surface:
      return std::make_unique<SurfaceItem>(h);
    default:
      return nullptr;
  }
}

}  // namespace calvian::render
