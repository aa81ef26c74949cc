#pragma once

#include <QPointF>
#include <string>
#include <vector>

#include "platform/render/drawn_item.h"
#include "platform/render/line_stroke.h"
#include "platform/render/marker_shape.h"

namespace calvian::render {

// A line object: its polyline broken at NaN vertices, in its style, with markers on its
// vertices.
class LineItem : public DrawnItem {
 public:
  explicit LineItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;
  bool paintDepth(DepthPass& pass) override;
  void paintOverDepth(PaintContext& ctx) override;

 private:
  struct Run {
    int begin, count;
  };
  std::vector<Run> runs_;  // stretches of finite vertices
  int vertexCount_ = 0;
  bool hasData_ = false, hasZ_ = false;
  // The data copied from the model: x, then y, then z when given. Reading it from the objects
  // every frame costs more than the mapping itself.
  std::vector<double> data_;
  double box_[6] = {};  // data bounds: x0 x1 y0 y1 z0 z1

  std::string style_;
  double widthPoints_ = 0.5;
  QColor color_;
  Marker marker_ = Marker::None;
  double markerPoints_ = 6;
  QColor markerEdge_, markerFace_;
  bool faceAuto_ = false;

  std::vector<QPointF> points_;  // device vertices (NaN at breaks) for mappingKey_
  std::vector<double> depths_;   // their depths, in 3-D views
  std::vector<float> camera_;    // and their camera coordinates (x, y pairs)
  std::vector<double> mappingKey_;

  LineStroke stroke(double pixelsPerPoint) const;
  MarkerStyle markerStyle(double pixelsPerPoint, const QColor& axesColor) const;
  double reach(double pixelsPerPoint) const;
  void mapVertices(const AxesFrame& frame);
};

}  // namespace calvian::render
