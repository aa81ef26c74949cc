#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <array>
#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/render/axes_frame.h"
#include "platform/render/line_stroke.h"
#include "platform/render/placed_text.h"

namespace calvian::render {

struct PaintContext;

// The decoration of an axes seen in 3-D: grid lines on the three back planes of the data box, its
// edges (all twelve with Box on, else the three edges that carry ticks), and ticks with their
// labels along the lowest front edges of x and y and the leftmost vertical edge for z.
class AxesBox3D {
 public:
  AxesBox3D(hg::Handle axes, const AxesFrame& frame, const QFont& font);

  void paintLines(PaintContext& ctx) const;
  void paintTickLabels(PaintContext& ctx) const;
  // The tick labels laid out, axis by axis, each followed by its power of ten when shown.
  std::vector<PlacedText> placeTickLabels() const;

 private:
  using Corner = std::array<int, 3>;  // 0 = low limit, 1 = high limit, per dimension
  struct Axis {
    std::vector<double> ticks;
    std::vector<std::string> labels;
    int exponent = 0;  // shown once past the high end of the axis when not 0
    QColor color;
    bool grid = false;
    Corner from{}, to{};  // the edge carrying the ticks
    QPointF outward;      // device direction away from the box, unit length
  };
  const AxesFrame& frame_;
  QFont font_;
  bool box_ = false;
  std::array<int, 3> back_{};  // the far side of each dimension
  std::array<Axis, 3> axes_;
  LineStroke edgeStroke_, gridStroke_;
  double tickLength_ = 5;

  QPointF at(const Corner& c) const;
  QPointF at(int dim, double value, const Corner& c) const;  // a point on edge c along dim
  // The same with depth and camera coordinates, for cutting at a perspective near plane.
  DepthRaster::Point pointAt(int dim, double value, const Corner& c) const;
  bool beforeNear(const DepthRaster::Point& p) const;
  void chooseEdge(int dim);
};

}  // namespace calvian::render
