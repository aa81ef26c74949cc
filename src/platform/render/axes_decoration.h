#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/handle.h"
#include "platform/render/axes_box_3d.h"
#include "platform/render/axes_frame.h"
#include "platform/render/line_stroke.h"
#include "platform/render/placed_text.h"

namespace calvian::render {

struct PaintContext;

// The parts of an axes that are not its children: background, grid lines, box or axis lines,
// tick marks and tick labels, read from the axes' properties (the ticks and labels as the model
// gives them, automatic ones included). Views other than the flat one get the background and the
// decoration of the data box (AxesBox3D).
class AxesDecoration {
 public:
  AxesDecoration(hg::Handle axes, const AxesFrame& frame);

  bool visible() const { return visible_; }
  // Grid, box and ticks go over the children when Layer is "top".
  bool onTop() const { return onTop_; }

  void paintBackground(PaintContext& ctx) const;
  // Grid lines, box or axis lines and tick marks.
  void paintLines(PaintContext& ctx) const;
  // Tick labels, and the power of ten their automatic labels share.
  void paintTickLabels(PaintContext& ctx) const;
  // The device rectangles of the tick labels as painted, axis by axis, each axis's power of ten
  // after its labels when shown.
  std::vector<QRectF> tickLabelRects() const;

  // Where the title and the axis labels are anchored (device points), clear of the tick labels.
  QPointF titleAnchor() const;
  QPointF xLabelAnchor() const;
  QPointF yLabelAnchor() const;

 private:
  struct Axis {
    std::vector<double> ticks;       // device coordinate along the axis, inside the limits
    std::vector<double> minorTicks;  // device coordinate
    std::vector<std::string> labels;
    int exponent = 0;  // shown once beside the axis when not 0
    QColor color;
    bool grid = false, minorGrid = false, minorTick = false;
    bool far = false;  // x axis on top, y axis on the right
  };
  const AxesFrame& frame_;
  bool visible_ = true, onTop_ = false, box_ = false, tickOut_ = false;
  QColor background_;
  QFont font_;
  Axis x_, y_;
  LineStroke axisStroke_, gridStroke_, minorGridStroke_;
  double tickLength_ = 5;
  double labelGap_ = 4;
  double xLabelsHeight_ = 0, yLabelsWidth_ = 0;
  std::optional<AxesBox3D> box3d_;

  Axis readAxis(hg::Handle axes, int dim) const;
  std::vector<PlacedText> placeTickLabels() const;
  void paintFlatLines(PaintContext& ctx) const;
};

}  // namespace calvian::render
