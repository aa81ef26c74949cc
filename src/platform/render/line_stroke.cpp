#include "platform/render/line_stroke.h"

#include <algorithm>

namespace calvian::render {

LineStroke lineStroke(std::string_view style, double widthPoints, double pixelsPerPoint,
                      const QColor& color) {
  LineStroke s;
  s.color = color;
  s.widthPixels = std::max(widthPoints * pixelsPerPoint, 0.0);
  s.visible = style != "none" && color.isValid();
  // Pattern lengths for a one-pixel line; wider lines scale them.
  const double k = std::max(1.0, s.widthPixels);
  if (style == "--") {
    s.dashes = {6 * k, 4 * k};
  } else if (style == ":") {
    s.dashes = {1 * k, 3 * k};
  } else if (style == "-.") {
    s.dashes = {6 * k, 3 * k, 1 * k, 3 * k};
  }
  return s;
}

QPen LineStroke::pen() const {
  if (!visible) return QPen(Qt::NoPen);
  QPen p(color);
  const bool thin = widthPixels <= 1.0;
  p.setWidthF(thin ? 0.0 : widthPixels);
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::RoundJoin);
  if (!dashes.empty()) {
    // QPainter measures patterns in pen widths (one pixel for a cosmetic pen).
    const double unit = thin ? 1.0 : widthPixels;
    QList<qreal> pattern;
    for (double d : dashes) pattern.append(d / unit);
    p.setDashPattern(pattern);
  }
  return p;
}

}  // namespace calvian::render
