/*
 * Lays out and draws the ticks, grid and box edges of an axes in a 3-D view. The constructor reads
 * the properties once, finds the farther face in each dimension, keeps the ticks inside the limits
 * and picks the edge that carries them. The painting methods are const and work from those
 * results, projecting through the frame, which is held by reference and must outlive the object.
 * Lines are cut at a perspective camera's near plane, while tick marks and labels before it are
 * left out.
 */
#include "platform/render/axes_box_3d.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/graphics/object_api.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/tick_labels.h"
#include "platform/graphics/typed_access.h"
#include "platform/render/color_mapping.h"
#include "platform/render/device_shapes.h"
#include "platform/render/drawn_item.h"
#include "platform/render/text_block.h"

namespace calvian::render {

namespace prop = hg::prop;

namespace {

constexpr const char* kLetters = "XYZ";

// A zero vector has no direction, so it yields (0, 1), downwards on the screen, instead of a
// division by zero.
QPointF unit(QPointF v) {
  const double n = std::hypot(v.x(), v.y());
  return n > 0 ? v / n : QPointF(0, 1);
}

}  // namespace

AxesBox3D::AxesBox3D(hg::Handle axes, const AxesFrame& frame, const QFont& font)
    : frame_(frame), font_(font) {
  box_ = hg::wordOf(axes, hg::propIdOf("Box")) == "on";
  const double ppp = frame.pixelsPerPoint();
  const double width = hg::numberOf(axes, prop::LineWidth);
  edgeStroke_ = lineStroke("-", width, ppp, Qt::black);
  gridStroke_ = lineStroke(hg::wordOf(axes, hg::propIdOf("GridLineStyle")), width, ppp, Qt::black);
  const auto tl = hg::numbersOf(axes, hg::propIdOf("TickLength"));
  const QRectF plot = frame.plotRect();
  // Half the second TickLength value times the longer plot side: 0.025 on a 400 by 300 plot gives
  // 5 pixels.
  tickLength_ = (tl.size() > 1 ? tl[1] : 0.025) * std::max(plot.width(), plot.height()) * 0.5;
  // The far side of each dimension: where its face of the box lies deeper.
  for (int d = 0; d < 3; ++d) {
    // Each side's depth is the sum over the four corners of its face, so the two sums compare like
    // averages; a tie picks side 0. The bits of k give the sides of the other two dimensions: for
    // d = 1 and k = 2 the corner is {0, side, 1}.
    double depth[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      for (int k = 0; k < 4; ++k) {
        Corner c{};
        int bit = 0;
        for (int e = 0; e < 3; ++e) c[e] = e == d ? side : ((k >> bit++) & 1);
        const auto& v = frame.view();
        depth[side] += frame.depth(v.limits(0)[c[0]], v.limits(1)[c[1]], v.limits(2)[c[2]]);
      }
    }
    back_[d] = depth[1] > depth[0] ? 1 : 0;
  }
  const std::string letters = kLetters;
  for (int d = 0; d < 3; ++d) {
    Axis& a = axes_[d];
    const std::string L(1, letters[d]);
    a.color = qcolor(axes, hg::propIdOf(L + "Color"));
    a.grid = hg::wordOf(axes, hg::propIdOf(L + "Grid")) == "on";
    const auto& lim = frame.view().limits(d);
    const std::vector<double> values = hg::get(axes, hg::propIdOf(L + "Tick")).toVector();
    const std::vector<std::string> labels =
        hg::textLinesOf(hg::get(axes, hg::propIdOf(L + "TickLabel")));
    // The margin keeps a tick that misses a limit only by rounding. The negated test below also
    // drops NaN.
    const double eps = (lim[1] - lim[0]) * 1e-9;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!(values[i] >= lim[0] - eps && values[i] <= lim[1] + eps)) continue;
      a.ticks.push_back(values[i]);
      // Indexed by the tick's place in the full list, so a tick left out before it does not shift
      // the labels. Empty strings stand in when there are no labels, keeping both lists the same
      // length.
      a.labels.push_back(labels.empty() ? std::string() : labels[i % labels.size()]);
    }
    if (!a.labels.empty()) a.exponent = hg::tickLabelExponent(axes, d);
    chooseEdge(d);
  }
}

QPointF AxesBox3D::at(const Corner& c) const {
  const auto& v = frame_.view();
  return frame_.map(v.limits(0)[c[0]], v.limits(1)[c[1]], v.limits(2)[c[2]]);
}

QPointF AxesBox3D::at(int dim, double value, const Corner& c) const {
  const auto& v = frame_.view();
  double p[3] = {v.limits(0)[c[0]], v.limits(1)[c[1]], v.limits(2)[c[2]]};
  p[dim] = value;
  return frame_.map(p[0], p[1], p[2]);
}

DepthRaster::Point AxesBox3D::pointAt(int dim, double value, const Corner& c) const {
  const auto& v = frame_.view();
  double p[3] = {v.limits(0)[c[0]], v.limits(1)[c[1]], v.limits(2)[c[2]]};
  if (dim >= 0) p[dim] = value;
  return frame_.projector().point(p[0], p[1], p[2]);
}

bool AxesBox3D::beforeNear(const DepthRaster::Point& p) const {
  const Projector& j = frame_.projector();
  // Without perspective there is no near plane to test. The negated comparison also counts a NaN
  // depth as before it.
  return j.perspective && !(p.depth >= j.near);
}

// x and y ticks go on the edge lowest on the screen; z ticks on the leftmost vertical edge.
void AxesBox3D::chooseEdge(int dim) {
  Axis& a = axes_[dim];
  double best = -HUGE_VAL;
  QPointF centre;
  for (int i = 0; i < 8; ++i) centre += at(Corner{i & 1, (i >> 1) & 1, (i >> 2) & 1}) / 8;
  for (int k = 0; k < 4; ++k) {
    Corner from{}, to{};
    int other = 0;
    // from and to differ only in dim; the bits of k set the other two: dim = 0 and k = 1 give {0,
    // 1, 0} and {1, 1, 0}.
    for (int e = 0; e < 3; ++e) {
      from[e] = e == dim ? 0 : ((k >> other) & 1);
      to[e] = e == dim ? 1 : ((k >> other) & 1);
      if (e != dim) ++other;
    }
    const QPointF mid = (at(from) + at(to)) / 2;
    // Device y grows downwards, so the largest y is lowest; x is negated to make the leftmost edge
    // score highest. On equal scores the earlier edge stays.
    const double score = dim == 2 ? -mid.x() : mid.y();
    if (score > best) {
      best = score;
      a.from = from;
      a.to = to;
      a.outward = dim == 2 ? QPointF(mid.x() < centre.x() ? -1 : 1, 0) : unit(mid - centre);
    }
  }
}

void AxesBox3D::paintLines(PaintContext& ctx) const {
  // Lines reaching behind a perspective camera are cut at its near plane.
  auto line = [&](DepthRaster::Point p, DepthRaster::Point q, const LineStroke& s) {
    if (!frame_.projector().clipNear(p, q)) return;
    const QPointF pts[2] = {QPointF(p.x, p.y), QPointF(q.x, q.y)};
    strokePolyline(ctx, pts, 2, s);
  };
  // Grid lines on the back planes: for each tick, across both planes that hold its direction.
  for (int d = 0; d < 3; ++d) {
    const Axis& a = axes_[d];
    if (!a.grid) continue;
    LineStroke s = gridStroke_;
    s.color = a.color;
    for (int e = 0; e < 3; ++e) {
      if (e == d) continue;
      // The dimensions 0, 1 and 2 add up to 3, so f is the third one. For an x tick with e = 1, f
      // is 2: the line crosses the back z plane from low to high y.
      const int f = 3 - d - e;
      Corner c0{}, c1{};
      c0[e] = 0, c1[e] = 1;
      c0[f] = c1[f] = back_[f];
      for (double t : a.ticks) line(pointAt(d, t, c0), pointAt(d, t, c1), s);
    }
  }
  for (int i = 0; i < 8; ++i) {
    for (int bit = 0; bit < 3; ++bit) {
      const Corner from{i & 1, (i >> 1) & 1, (i >> 2) & 1};
      // An edge is taken only from its low end, so the 24 combinations give the 12 edges once
      // each.
      if (from[bit]) continue;
      Corner to = from;
      to[bit] = 1;
      const bool carriesTicks = axes_[bit].from == from && axes_[bit].to == to;
      if (!box_ && !carriesTicks) continue;
      LineStroke s = edgeStroke_;
      s.color = axes_[bit].color;
      line(pointAt(-1, 0, from), pointAt(-1, 0, to), s);
    }
  }
  for (int d = 0; d < 3; ++d) {
    const Axis& a = axes_[d];
    LineStroke s = edgeStroke_;
    s.color = a.color;
    for (double t : a.ticks) {
      const DepthRaster::Point p = pointAt(d, t, a.from);
      if (beforeNear(p)) continue;
      // The offset is added after projection, so ticks have the same length on the screen at any
      // depth.
      const QPointF q = QPointF(p.x, p.y) + a.outward * tickLength_;
      const QPointF pts[2] = {QPointF(p.x, p.y), q};
      strokePolyline(ctx, pts, 2, s);
    }
  }
}

void AxesBox3D::paintTickLabels(PaintContext& ctx) const {
  drawPlaced(ctx.painter, placeTickLabels());
}

std::vector<PlacedText> AxesBox3D::placeTickLabels() const {
  std::vector<PlacedText> all;
  for (int d = 0; d < 3; ++d) {
    const Axis& a = axes_[d];
    // halign 1 ends the text at the anchor, -1 starts it there and 0 centres it. Outward (0.2,
    // 0.98) is under the 0.3 threshold sideways, so that text hangs centred below the edge.
    const int halign = a.outward.x() < -0.3 ? 1 : a.outward.x() > 0.3 ? -1 : 0;
    // The box of a text hung from an anchor on the outer side of the edge.
    auto hang = [&](TextBlock b, QPointF anchor) {
      const double left = halign < 0    ? anchor.x()
                          : halign == 0 ? anchor.x() - b.width() / 2
                                        : anchor.x() - b.width();
      const double top = a.outward.y() > 0.3    ? anchor.y()
                         : a.outward.y() < -0.3 ? anchor.y() - b.height()
                                                : anchor.y() - b.height() / 2;
      return PlacedText{std::move(b), QPointF(left, top), halign, a.color};
    };
    std::vector<PlacedText> labels;
    for (std::size_t i = 0; i < a.ticks.size(); ++i) {
      if (a.labels[i].empty() || beforeNear(pointAt(d, a.ticks[i], a.from))) continue;
      const QPointF anchor = at(d, a.ticks[i], a.from) + a.outward * (tickLength_ + 3);
      keepIfClear(labels, hang(TextBlock({a.labels[i]}, font_), anchor));
    }
    const auto& lim = frame_.view().limits(d);
    if (a.exponent != 0 && !labels.empty() && !beforeNear(pointAt(d, lim[1], a.from))) {
      // Past the high end of the axis, moved on along it until clear of the labels.
      const QPointF end = at(d, lim[1], a.from);
      const QPointF along = unit(end - at(d, lim[0], a.from));
      PlacedText e = hang(TextBlock({hg::exponentText(a.exponent)}, font_),
                          end + a.outward * (tickLength_ + 3));
      // The exponent moves by half its height, at least 2 pixels, and at most 100 times, so the
      // loop ends even if it never gets clear; it is then kept where it stands.
      const double stride = std::max(2.0, e.block.height() / 2);
      auto overlaps = [&] {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const PlacedText& l) { return l.rect().intersects(e.rect()); });
      };
      for (int k = 0; k < 100 && overlaps(); ++k) e.topLeft += along * stride;
      labels.push_back(std::move(e));
    }
    all.insert(all.end(), std::make_move_iterator(labels.begin()),
               std::make_move_iterator(labels.end()));
  }
  return all;
}

}  // namespace calvian::render
