#pragma once

#include <QImage>
#include <array>
#include <vector>

#include "platform/render/drawn_item.h"

namespace calvian::render {

// An image object: truecolour CData (m x n x 3) or indexed CData (m x n) through the colour map,
// direct or scaled; row 1 lies at YData(1) and column 1 at XData(1), each element a cell centred
// on its coordinates.
class ImageItem : public DrawnItem {
 public:
  explicit ImageItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;

 private:
  int rows_ = 0, cols_ = 0;
  bool truecolor_ = false, scaled_ = false;
  double x0_ = 1, dx_ = 1, y0_ = 1, dy_ = 1;  // centre of the first cell and the cell steps

  QImage pixels_;
  std::array<double, 2> pixelsLimits_{};
  std::vector<QRgb> pixelsColormap_;

  const QImage& pixels(const ColorMapping* colors);
  // The data coordinates of a cell corner (0..cols, 0..rows).
  QPointF corner(const AxesFrame& frame, double col, double row) const;
};

}  // namespace calvian::render
