#pragma once

#include <QPointF>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/prop_id.h"
#include "platform/render/drawn_item.h"
#include "platform/render/line_stroke.h"
#include "platform/render/marker_shape.h"
#include "platform/value/value.h"

namespace calvian::render {

// How a line object paints: its stroke and its markers.
struct LineLook {
  std::string style;
  double widthPoints = 0.5;
  QColor color;
  Marker marker = Marker::None;
  double markerPoints = 6;
  QColor markerEdge, markerFace;
  bool faceAuto = false;

  static LineLook of(hg::Handle h);
  // The look made of the values of kProps, in that order (as a ShownValues reader gives them).
  static LineLook of(std::span<const val::Value* const> values);
  static constexpr hg::PropId kProps[] = {
      hg::prop::LineStyle,  hg::prop::LineWidth,       hg::prop::Color,          hg::prop::Marker,
      hg::prop::MarkerSize, hg::prop::MarkerEdgeColor, hg::prop::MarkerFaceColor};
  bool drawsLine() const { return style != "none" && color.isValid(); }
  LineStroke stroke(double pixelsPerPoint) const;
  MarkerStyle markerStyle(double pixelsPerPoint, const QColor& axesColor) const;
  // How far beyond its vertices the drawing reaches, in device pixels.
  double reach(double pixelsPerPoint, bool highlighted) const;

  bool operator==(const LineLook&) const = default;
};

// A line object: its polyline broken at NaN vertices, in its style, with markers on its
// vertices.
class LineItem : public DrawnItem {
 public:
  explicit LineItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;
  bool paintDepth(DepthPass& pass) override;
  void paintOverDepth(PaintContext& ctx) override;
  std::size_t prepareForBands(const AxesFrame& frame) override;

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

  LineLook look_;

  std::vector<QPointF> points_;  // device vertices (NaN at breaks) for mappingKey_
  std::vector<double> depths_;   // their depths, in 3-D views
  std::vector<float> camera_;    // and their camera coordinates (x, y pairs)
  std::shared_ptr<const std::vector<double>> mappingKey_;  // the frame's, shared

  void mapVertices(const AxesFrame& frame);
};

}  // namespace calvian::render
