#pragma once

#include <QPointF>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/drawn_item.h"
#include "platform/render/surface_cache.h"

namespace calvian::render {

// A surface object: its grid of quadrilateral cells, each with the colour of its first corner
// ("flat") or with the colours of its corners ("interp"), and its edges; cells with a NaN corner
// are left out. In a 3-D view the cells go through the depth buffer as pairs of triangles, lit
// by the axes' lights (flat or Gouraud, as FaceLighting says), through a SurfaceScene that keeps
// between frames, and between renderers, what the camera does not change; in a flat view they are
// painted in order, unlit ("interp" cells take the mean of their corners).
class SurfaceItem : public DrawnItem {
 public:
  explicit SurfaceItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;
  bool paintDepth(DepthPass& pass) override;

 private:
  int rows_ = 0, cols_ = 0;
  double box_[6] = {};
  bool hasData_ = false;
  std::string faceWord_, edgeWord_, style_, faceLighting_, meshStyle_;
  QColor faceColor_, edgeColor_;
  double widthPoints_ = 0.5;
  bool scaled_ = true;

  std::shared_ptr<SurfaceData> data_;  // shared with other renderers of the same surface

  double xAt(int r, int c) const;
  double yAt(int r, int c) const;
  QColor cellColor(const std::string& word, const QColor& fixed, int r, int c,
                   const ColorMapping* colors) const;
};

}  // namespace calvian::render
