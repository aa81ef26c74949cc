/*
 * Draws an axes' background, grid, box, ticks and tick labels, and tells where its title and axis
 * labels go. The constructor takes what it needs from the object model; for a view that is not
 * flat it builds box3d_, and the painting methods hand lines and tick labels to it. For a flat
 * view readAxis turns tick values into device positions once, so that painting and layout work in
 * pixels. placeTickLabels serves both painting and tickLabelRects, so the reported rectangles
 * match the placed text. An invisible axes paints nothing and reports no rectangles.
 */
#include "platform/render/axes_decoration.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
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

// What differs between the x and y axis, so that readAxis can serve both. farWord is the location
// value that puts the axis on the top or right side.
struct AxisProps {
  hg::PropId tick, tickLabel, color, grid, minorGrid, minorTick, location;
  const char* farWord;
};

AxisProps axisProps(int dim) {
  if (dim == 0)
    return {prop::XTick,
            prop::XTickLabel,
            hg::propIdOf("XColor"),
            hg::propIdOf("XGrid"),
            hg::propIdOf("XMinorGrid"),
            hg::propIdOf("XMinorTick"),
            hg::propIdOf("XAxisLocation"),
            "top"};
  return {prop::YTick,
          prop::YTickLabel,
          hg::propIdOf("YColor"),
          hg::propIdOf("YGrid"),
          hg::propIdOf("YMinorGrid"),
          hg::propIdOf("YMinorTick"),
          hg::propIdOf("YAxisLocation"),
          "right"};
}

// Minor ticks: a major step whose leading digit is 2 splits in four, others in five.
std::vector<double> minorValues(const std::vector<double>& major, double lo, double hi) {
  std::vector<double> out;
  if (major.size() < 2) return out;
  const double step = major[1] - major[0];
  if (!(step > 0)) return out;
  // Scales the step to its leading digit: 20 gives 2 and splits into minor steps of 5, while 0.5
  // gives 5 and splits into steps of 0.1.
  const double lead = step / std::pow(10.0, std::floor(std::log10(step)));
  const double minor = step / (std::fabs(lead - 2) < 1e-6 ? 4 : 5);
  // Starts at the first minor position not below lo, counted from the first major tick. Majors 0,
  // 2, 4 with limits -1 to 5 give a minor step of 0.5 and a start at -1; the small margin keeps a
  // last value that rounding pushes past hi.
  for (double v = major[0] - std::floor((major[0] - lo) / minor) * minor; v <= hi + minor * 1e-9;
       v += minor) {
    // A whole k is the place of a major tick, which gets no minor one. Only the first two majors
    // set the spacing.
    const double k = (v - major[0]) / step;
    if (std::fabs(k - std::round(k)) > 1e-6) out.push_back(v);
  }
  return out;
}

void strokeLine(PaintContext& ctx, QPointF a, QPointF b, const LineStroke& s) {
  const QPointF pts[2] = {a, b};
  strokePolyline(ctx, pts, 2, s);
}

}  // namespace

AxesDecoration::AxesDecoration(hg::Handle axes, const AxesFrame& frame) : frame_(frame) {
  visible_ = hg::isVisible(axes);
  onTop_ = hg::wordOf(axes, hg::propIdOf("Layer")) == "top";
  box_ = hg::wordOf(axes, hg::propIdOf("Box")) == "on";
  tickOut_ = hg::wordOf(axes, hg::propIdOf("TickDir")) == "out";
  background_ = qcolor(axes, prop::Color);
  font_ = qfont(hg::fontOf(axes));
  const double ppp = frame.pixelsPerPoint();
  const double width = hg::numberOf(axes, prop::LineWidth);
  axisStroke_ = lineStroke("-", width, ppp, Qt::black);
  gridStroke_ = lineStroke(hg::wordOf(axes, hg::propIdOf("GridLineStyle")), width, ppp, Qt::black);
  minorGridStroke_ =
      lineStroke(hg::wordOf(axes, hg::propIdOf("MinorGridLineStyle")), width, ppp, Qt::black);
  const auto tl = hg::numbersOf(axes, hg::propIdOf("TickLength"));
  const QRectF plot = frame.plotRect();
  tickLength_ = (tl.empty() ? 0.01 : tl[0]) * std::max(plot.width(), plot.height());
  labelGap_ = std::max(2.0, font_.pixelSize() * 0.3);
  if (!visible_) return;
  if (!frame.isFlat()) {
    box3d_.emplace(axes, frame, font_);
    return;
  }
  x_ = readAxis(axes, 0);
  y_ = readAxis(axes, 1);
  const QFontMetricsF fm(font_);
  // One row of height if any x label has text; for y the widest label counts. The label anchors
  // need both to stand clear of the tick labels.
  for (const std::string& l : x_.labels)
    if (!l.empty()) xLabelsHeight_ = fm.lineSpacing();
  for (const std::string& l : y_.labels)
    yLabelsWidth_ = std::max(yLabelsWidth_, fm.horizontalAdvance(QString::fromStdString(l)));
}

AxesDecoration::Axis AxesDecoration::readAxis(hg::Handle axes, int dim) const {
  const AxisProps p = axisProps(dim);
  Axis a;
  a.color = qcolor(axes, p.color);
  a.grid = hg::wordOf(axes, p.grid) == "on";
  a.minorGrid = hg::wordOf(axes, p.minorGrid) == "on";
  a.minorTick = hg::wordOf(axes, p.minorTick) == "on";
  a.far = hg::wordOf(axes, p.location) == p.farWord;
  const auto& lim = frame_.view().limits(dim);
  const double lo = std::min(lim[0], lim[1]), hi = std::max(lim[0], lim[1]);
  const double eps = (hi - lo) * 1e-9;
  // One device coordinate is enough in a flat view, so the other dimension is simply held at its
  // first limit.
  auto device = [&](double v) {
    return dim == 0 ? frame_.map(v, frame_.view().limits(1)[0]).x()
                    : frame_.map(frame_.view().limits(0)[0], v).y();
  };
  const std::vector<double> values = hg::get(axes, p.tick).toVector();
  const std::vector<std::string> labels = hg::textLinesOf(hg::get(axes, p.tickLabel));
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!(values[i] >= lo - eps && values[i] <= hi + eps)) continue;
    a.ticks.push_back(device(values[i]));
    // Fewer labels than ticks repeat from the first.
    a.labels.push_back(labels.empty() ? std::string() : labels[i % labels.size()]);
  }
  if (!a.labels.empty()) a.exponent = hg::tickLabelExponent(axes, dim);
  // The major values outside the limits are passed too, so the spacing is known even when a single
  // major tick is visible.
  if (a.minorGrid || a.minorTick)
    for (double v : minorValues(values, lo, hi)) a.minorTicks.push_back(device(v));
  return a;
}

void AxesDecoration::paintBackground(PaintContext& ctx) const {
  if (!visible_ || !background_.isValid()) return;
  if (frame_.isFlat()) {
    ctx.painter.fillRect(frame_.plotRect(), background_);
    return;
  }
  // The outline of the data box as seen.
  QPolygonF corners;
  const auto& lx = frame_.view().limits(0);
  const auto& ly = frame_.view().limits(1);
  const auto& lz = frame_.view().limits(2);
  for (int i = 0; i < 8; ++i) corners << frame_.map(lx[i & 1], ly[(i >> 1) & 1], lz[(i >> 2) & 1]);
  std::vector<QPointF> pts(corners.begin(), corners.end());
  // Sorting by x, then y, prepares the convex hull: the first pass builds one chain from left to
  // right, the second the other on the way back.
  std::sort(pts.begin(), pts.end(), [](QPointF a, QPointF b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  auto cross = [](QPointF o, QPointF a, QPointF b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  std::vector<QPointF> hull;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t start = hull.size();
    for (const QPointF& p : pts) {
      // Drops the last point while it makes no turn in the hull's direction; <= also removes
      // points on a straight edge and corners that coincide. start keeps the second pass from
      // undoing the first chain.
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
        hull.pop_back();
      hull.push_back(p);
    }
    // The last point of the first pass begins the second, and that of the second closes the ring,
    // so either would be there twice.
    hull.pop_back();
    std::reverse(pts.begin(), pts.end());
  }
  fillRings(ctx, hull, {Ring{0, static_cast<int>(hull.size())}}, background_);
}

void AxesDecoration::paintLines(PaintContext& ctx) const {
  if (!visible_) return;
  if (box3d_) {
    box3d_->paintLines(ctx);
  } else {
    paintFlatLines(ctx);
  }
}

void AxesDecoration::paintFlatLines(PaintContext& ctx) const {
  const QRectF r = frame_.plotRect();
  // The strokes were made in black and are shared by both axes, so each use colours a copy. An
  // invalid colour hides the line.
  auto withColor = [](LineStroke s, const QColor& c) {
    s.color = c;
    s.visible = s.visible && c.isValid();
    return s;
  };
  // Grid lines first, under the box and ticks.
  for (double t : x_.grid ? x_.ticks : std::vector<double>{})
    strokeLine(ctx, {t, r.top()}, {t, r.bottom()}, withColor(gridStroke_, x_.color));
  for (double t : x_.minorGrid ? x_.minorTicks : std::vector<double>{})
    strokeLine(ctx, {t, r.top()}, {t, r.bottom()}, withColor(minorGridStroke_, x_.color));
  for (double t : y_.grid ? y_.ticks : std::vector<double>{})
    strokeLine(ctx, {r.left(), t}, {r.right(), t}, withColor(gridStroke_, y_.color));
  for (double t : y_.minorGrid ? y_.minorTicks : std::vector<double>{})
    strokeLine(ctx, {r.left(), t}, {r.right(), t}, withColor(minorGridStroke_, y_.color));

  const LineStroke xs = withColor(axisStroke_, x_.color), ys = withColor(axisStroke_, y_.color);
  const double in = tickOut_ ? -1 : 1;  // towards the inside of the box
  // The x axis on its side, and with a box on the other side too; each with its ticks.
  for (int side = 0; side < 2; ++side) {
    const bool far = side == 1;
    if (far != x_.far && !box_) continue;
    // Device y grows downwards, so inwards is up from the bottom and down from the top. With a
    // tick length of 4, a bottom axis at 300 has ticks to 296, or to 304 when they point out.
    const double y = far ? r.top() : r.bottom(), dir = (far ? 1 : -1) * in;
    strokeLine(ctx, {r.left(), y}, {r.right(), y}, xs);
    for (double t : x_.ticks) strokeLine(ctx, {t, y}, {t, y + dir * tickLength_}, xs);
    // minorTicks is also filled for the minor grid alone, so the flag is tested again.
    if (x_.minorTick)
      for (double t : x_.minorTicks) strokeLine(ctx, {t, y}, {t, y + dir * tickLength_ / 2}, xs);
  }
  for (int side = 0; side < 2; ++side) {
    const bool far = side == 1;
    if (far != y_.far && !box_) continue;
    const double x = far ? r.right() : r.left(), dir = (far ? -1 : 1) * in;
    strokeLine(ctx, {x, r.top()}, {x, r.bottom()}, ys);
    for (double t : y_.ticks) strokeLine(ctx, {x, t}, {x + dir * tickLength_, t}, ys);
    if (y_.minorTick)
      for (double t : y_.minorTicks) strokeLine(ctx, {x, t}, {x + dir * tickLength_ / 2, t}, ys);
  }
}

void AxesDecoration::paintTickLabels(PaintContext& ctx) const {
  if (!visible_) return;
  if (box3d_) {
    box3d_->paintTickLabels(ctx);
    return;
  }
  drawPlaced(ctx.painter, placeTickLabels());
}

std::vector<QRectF> AxesDecoration::tickLabelRects() const {
  if (!visible_) return {};
  std::vector<QRectF> rects;
  for (const PlacedText& l : box3d_ ? box3d_->placeTickLabels() : placeTickLabels())
    rects.push_back(l.rect());
  return rects;
}

// The y labels and their exponent are placed first, as the x labels are checked against them.
// Exponents are added without such a check, and only when their axis has a placed label.
std::vector<PlacedText> AxesDecoration::placeTickLabels() const {
  const QRectF r = frame_.plotRect();
  const double out = tickOut_ ? tickLength_ : 0;
  std::vector<PlacedText> xs, ys;
  for (std::size_t i = 0; i < y_.ticks.size(); ++i) {
    if (y_.labels[i].empty()) continue;
    TextBlock b({y_.labels[i]}, font_);
    const double left =
        y_.far ? r.right() + out + labelGap_ : r.left() - out - labelGap_ - b.width();
    const QPointF at(left, y_.ticks[i] - b.height() / 2);
    keepIfClear(ys, {std::move(b), at, 1, y_.color});
  }
  // The y axis's power of ten stands over the top of its labels' column.
  if (y_.exponent != 0 && !ys.empty()) {
    TextBlock b({hg::exponentText(y_.exponent)}, font_);
    // The top label can rise above the plot: centred on a tick at 40 with a height of 14 it starts
    // at 33, and the exponent has to clear that too.
    double bottom = r.top();
    for (const PlacedText& l : ys) bottom = std::min(bottom, l.rect().top());
    const double left = y_.far ? r.right() + out + labelGap_ : r.left() - out - b.width();
    const QPointF at(left, bottom - labelGap_ / 2 - b.height());
    ys.push_back({std::move(b), at, y_.far ? -1 : 1, y_.color});
  }
  // Where the axes meet, an x label gives way to the y label it would run into.
  for (std::size_t i = 0; i < x_.ticks.size(); ++i) {
    if (x_.labels[i].empty()) continue;
    TextBlock b({x_.labels[i]}, font_);
    const double top =
        x_.far ? r.top() - out - labelGap_ - b.height() : r.bottom() + out + labelGap_;
    const QPointF at(x_.ticks[i] - b.width() / 2, top);
    keepIfClear(xs, {std::move(b), at, 0, x_.color}, ys);
  }
  // The shared power of ten goes under the labels' row (over it on top), at the axis's end.
  if (x_.exponent != 0 && !xs.empty()) {
    TextBlock b({hg::exponentText(x_.exponent)}, font_);
    const QRectF row = xs.front().rect();
    const double top = x_.far ? row.top() - b.height() : row.bottom();
    const QPointF at(r.right() - b.width() / 2, top);
    xs.push_back({std::move(b), at, 0, x_.color});
  }
  xs.insert(xs.end(), std::make_move_iterator(ys.begin()), std::make_move_iterator(ys.end()));
  return xs;
}

QPointF AxesDecoration::titleAnchor() const {
  const QRectF r = frame_.plotRect();
  double top = r.top() - labelGap_;
  // An x axis on top puts its labels between plot and title. With the plot's top at 40, a gap of
  // 4, labels 14 high and ticks inside, the title stands at 18, or at 4 with an exponent row.
  if (x_.far)
    top -= xLabelsHeight_ * (x_.exponent != 0 ? 2 : 1) + labelGap_ + (tickOut_ ? tickLength_ : 0);
  return {r.center().x(), top};
}

QPointF AxesDecoration::xLabelAnchor() const {
  const QRectF r = frame_.plotRect();
  // The exponent stands in a row of its own beyond the labels, so the axis label moves out by one
  // more row.
  const double powerRow = x_.exponent != 0 ? xLabelsHeight_ : 0;
  const double out = (tickOut_ ? tickLength_ : 0) + xLabelsHeight_ + powerRow + 2 * labelGap_;
  return {r.center().x(), x_.far ? r.top() - out : r.bottom() + out};
}

QPointF AxesDecoration::yLabelAnchor() const {
  const QRectF r = frame_.plotRect();
  // The y exponent stands above the column of labels, not beside it, so it adds nothing here.
  const double out = (tickOut_ ? tickLength_ : 0) + yLabelsWidth_ + 2 * labelGap_;
  return {y_.far ? r.right() + out : r.left() - out, r.center().y()};
}

}  // namespace calvian::render
