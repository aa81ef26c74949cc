/*
 * Cuts lines and filled polygons to a rectangle by computing where their edges cross its sides.
 * clipPolyline cuts edge by edge with clipSegment and gathers neighbouring results into pieces for
 * the sink, so one line can come out as several. clipPolygon instead passes the whole outline
 * through clipEdge once per side, each pass working on the result of the one before, and returns a
 * single outline.
 */
#include "platform/render/polyline_clip.h"

#include <cmath>
#include <vector>

namespace calvian::render {

bool needsGuard(const QRectF& bounds, const QRectF& view) {
  return bounds.left() < view.left() - kGuardMargin ||
         bounds.right() > view.right() + kGuardMargin || bounds.top() < view.top() - kGuardMargin ||
         bounds.bottom() > view.bottom() + kGuardMargin;
}

// Each side limits the part of the segment inside to t * p <= q. A negative p means the segment
// enters across that side and raises t0, a positive one that it leaves and lowers t1. From (-10,
// 5) to (30, 5) in a rectangle of x 0 to 20 and y 0 to 10, t0 is 10/40 = 0.25 and t1 is 30/40 =
// 0.75. When false is returned, a and b are unchanged.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r, double& t0, double& t1) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  t0 = 0;
  t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the segment lies wholly within or wholly beyond it, and dividing by p
    // is impossible.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // b is computed from the original start too, so that must outlive the change to a.
  const QPointF start = a;
  if (t0 > 0) a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
  if (t1 < 1) b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
  return true;
}

void clipPolyline(const QPointF* pts, int count, const QRectF& r, const PieceSink& sink) {
  std::vector<QPointF> piece;
  double travelled = 0, pieceStart = 0;
  auto flush = [&] {
    // Does nothing for an empty piece, so it can be called at each break without checking.
    if (piece.size() >= 2) sink(piece.data(), static_cast<int>(piece.size()), pieceStart);
    piece.clear();
  };
  for (int i = 0; i + 1 < count; ++i) {
    QPointF a = pts[i], b = pts[i + 1];
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    double t0, t1;
    if (!clipSegment(a, b, r, t0, t1)) {
      flush();
    } else {
      if (t0 > 0 || piece.empty()) {
        flush();
        // For a first edge of length 10 outside and a second of length 8 entering at t0 = 0.25,
        // the piece starts at 10 + 2 = 12.
        pieceStart = travelled + t0 * length;
        piece.push_back(a);
      }
      piece.push_back(b);
      if (t1 < 1) flush();
    }
    // Edges outside count as well, or dashes would shift after each gap.
    travelled += length;
  }
  flush();
}

namespace {

// One Sutherland-Hodgman pass against the half plane where inside(p) holds.
template <typename Inside, typename Cross>
std::vector<QPointF> clipEdge(const std::vector<QPointF>& in, Inside inside, Cross cross) {
  std::vector<QPointF> out;
  // An earlier pass may have removed everything, and back() needs an element.
  if (in.empty()) return out;
  out.reserve(in.size() + 4);
  // Starting from the last point handles the closing edge, so the first point need not be repeated
  // at the end.
  QPointF prev = in.back();
  bool prevIn = inside(prev);
  for (const QPointF& cur : in) {
    const bool curIn = inside(cur);
    // The crossing goes in before the current point, which keeps the outline in order.
    if (curIn != prevIn) out.push_back(cross(prev, cur));
    if (curIn) out.push_back(cur);
    prev = cur;
    prevIn = curIn;
  }
  return out;
}

QPointF atX(const QPointF& a, const QPointF& b, double x) {
  // Called only for ends on opposite sides of x, so the divisor is not 0. Returning x itself, not
  // an interpolated value, puts the point exactly on the side.
  const double t = (x - a.x()) / (b.x() - a.x());
  return {x, a.y() + t * (b.y() - a.y())};
}

QPointF atY(const QPointF& a, const QPointF& b, double y) {
  const double t = (y - a.y()) / (b.y() - a.y());
  return {a.x() + t * (b.x() - a.x()), y};
}

}  // namespace

QPolygonF clipPolygon(const QPointF* pts, int count, const QRectF& r) {
  std::vector<QPointF> poly(pts, pts + count);
  const double l = r.left(), rt = r.right(), t = r.top(), b = r.bottom();
  poly = clipEdge(
      poly, [&](QPointF p) { return p.x() >= l; },
      [&](QPointF a, QPointF c) { return atX(a, c, l); });
  poly = clipEdge(
      poly, [&](QPointF p) { return p.x() <= rt; },
      [&](QPointF a, QPointF c) { return atX(a, c, rt); });
  poly = clipEdge(
      poly, [&](QPointF p) { return p.y() >= t; },
      [&](QPointF a, QPointF c) { return atY(a, c, t); });
  poly = clipEdge(
      poly, [&](QPointF p) { return p.y() <= b; },
      [&](QPointF a, QPointF c) { return atY(a, c, b); });
  return QPolygonF(poly.begin(), poly.end());
}

}  // namespace calvian::render
