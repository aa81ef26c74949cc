#pragma once

#include <QPointF>
#include <string>
#include <vector>

#include "platform/render/drawn_item.h"

namespace calvian::render {

// A rectangle object, its corners rounded by its Curvature: [h v] rounds each corner over h/2 of
// the width and v/2 of the height, so [1 1] is an ellipse.
class RectangleItem : public DrawnItem {
 public:
  explicit RectangleItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;

 private:
  double x_ = 0, y_ = 0, w_ = 0, h_ = 0, curveX_ = 0, curveY_ = 0;
  QColor face_, edge_;
  std::string style_;
  double widthPoints_ = 0.5;

  // The outline in device points, closed (the first point repeated at the end).
  std::vector<QPointF> outline(const AxesFrame& frame) const;
};

}  // namespace calvian::render
