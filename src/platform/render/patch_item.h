#pragma once

#include <QPointF>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/device_shapes.h"
#include "platform/render/drawn_item.h"
#include "platform/render/marker_shape.h"

namespace calvian::render {

// A patch object: one polygon per face (a column of XData/YData/ZData); NaN vertices split a
// face into several rings, filled together with the even-odd rule and edged each on its own.
// Face and edge colours are fixed, "none", or taken per face from the colour data ("flat";
// "interp" is drawn flat as well). In a 3-D view the faces go through the depth buffer as fans
// of triangles, lit by the axes' lights unless FaceLighting is "none".
class PatchItem : public DrawnItem {
 public:
  explicit PatchItem(hg::Handle h);
  QRectF bounds(const AxesFrame& frame) override;
  void paint(PaintContext& ctx) override;
  bool paintDepth(DepthPass& pass) override;
  void paintOverDepth(PaintContext& ctx) override;

  enum class ColorKind { None, Fixed, FromData };

 private:
  struct FaceRings {
    int face;
    int firstRing, ringCount;
  };
  int perFace_ = 0, faceCount_ = 0;
  std::vector<Ring> rings_;
  std::vector<FaceRings> faces_;
  bool hasData_ = false;
  double box_[6] = {};

  ColorKind faceKind_ = ColorKind::None, edgeKind_ = ColorKind::None;
  QColor faceColor_, edgeColor_;
  std::string style_;
  double widthPoints_ = 0.5;
  Marker marker_ = Marker::None;
  double markerPoints_ = 6;
  QColor markerEdge_, markerFace_;
  bool markerEdgeAuto_ = false, markerFaceAuto_ = false;
  bool scaled_ = true;
  // EraseMode "xor": the face is drawn by exclusive or, so what lies under it stays visible.
  bool xor_ = false;

  std::string faceLighting_;
  std::vector<QPointF> points_;
  std::vector<double> mappingKey_;

  void mapVertices(const AxesFrame& frame);
  std::optional<QRgb> dataColor(int face, const ColorMapping& colors) const;
  QColor colorOf(ColorKind kind, const QColor& fixed, int face, const ColorMapping* colors) const;
  void paintMarkers(PaintContext& ctx, const QColor& edgeColor);
  void fillXor(PaintContext& ctx, const std::vector<Ring>& rings, const QColor& fill);
};

}  // namespace calvian::render
