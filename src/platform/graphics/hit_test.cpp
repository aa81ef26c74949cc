#include "platform/graphics/hit_test.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/graphics/axes_view.h"
#include "platform/graphics/child_index.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/image_axis.h"
#include "platform/graphics/marker_reach.h"
#include "platform/graphics/model.h"
#include "platform/graphics/patch_data.h"
#include "platform/graphics/text_extent.h"
#include "platform/graphics/units.h"

namespace calvian::hg {

using detail::number;
using detail::storedOrDefault;
using detail::word;
using val::Value;

namespace {

struct Px {
  double x, y;
};

double segmentDistance(Px p, Px a, Px b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool insidePolygon(Px p, const std::vector<Px>& poly) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Px a = poly[i], b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Pixel vertices of a data column set; NaN vertices are kept as breaks.
std::vector<Px> pixelsOf(const AxesView& view, const Value& x, const Value& y, const Value& z,
                         std::size_t from, std::size_t count) {
  std::vector<Px> out;
  out.reserve(count);
  const bool hasZ = z.numel() == x.numel();
  for (std::size_t i = from; i < from + count; ++i) {
    const double zi = hasZ ? z.number(i) : 0.0;
    if (std::isnan(x.number(i)) || std::isnan(y.number(i)) || std::isnan(zi)) {
      out.push_back({NAN, NAN});
      continue;
    }
    const auto q = view.toPixelXY(x.number(i), y.number(i), zi);
    out.push_back({q[0], q[1]});
  }
  return out;
}

bool nearPath(Px p, const std::vector<Px>& pts, double tol, bool closed) {
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
    const Px a = pts[i], b = pts[(i + 1) % n];
    if (std::isnan(a.x) || std::isnan(b.x)) continue;
    if (segmentDistance(p, a, b) <= tol) return true;
  }
  return false;
}

bool nearVertex(Px p, const std::vector<Px>& pts, double tol) {
  return std::any_of(pts.begin(), pts.end(), [&](Px v) {
    return !std::isnan(v.x) && std::hypot(p.x - v.x, p.y - v.y) <= tol;
  });
}

// A property that holds the one-word text given, read in place: hit tests ask this of every
// object of a drawing.
bool holdsWord(const Object& o, PropId id, std::u16string_view w) {
  const StoredValue v = storedOrDefault(o, id);
  return v->isChar() && v->rows() <= 1 && v->utf16() == w;
}

double markerTolerance(const Object& o) {
  return markerReach(*storedOrDefault(o, prop::MarkerSize));
}

// A single point, the commonest object of a survey plan: its marker alone takes the click.
bool hitSinglePoint(const Object& o, const AxesView& view, Px p, const Value& x, const Value& y) {
  const StoredValue z = storedOrDefault(o, prop::ZData);
  const double zi = z->numel() == 1 ? z->number(0) : 0.0;
  if (std::isnan(x.number(0)) || std::isnan(y.number(0)) || std::isnan(zi)) return false;
  const auto q = view.toPixelXY(x.number(0), y.number(0), zi);
  const double dx = std::fabs(p.x - q[0]), dy = std::fabs(p.y - q[1]), tol = markerTolerance(o);
  // The distance is never below either leg: most points fail on a leg alone.
  return dx <= tol && dy <= tol && std::hypot(dx, dy) <= tol;
}

bool hitLine(const Object& o, const AxesView& view, Px p) {
  const StoredValue x = storedOrDefault(o, prop::XData);
  const StoredValue y = storedOrDefault(o, prop::YData);
  if (x->numel() != y->numel() || x->isEmpty()) return false;
  if (x->numel() == 1) return hitSinglePoint(o, view, p, x, y);
  const auto pts = pixelsOf(view, x, y, *storedOrDefault(o, prop::ZData), 0, x->numel());
  const double tol = kHitTolerance + number(o, prop::LineWidth) / 2;
  if (!holdsWord(o, prop::LineStyle, u"none") && nearPath(p, pts, tol, false)) return true;
  return (!holdsWord(o, prop::Marker, u"none") || pts.size() == 1) &&
         nearVertex(p, pts, markerTolerance(o));
}

bool hitPatch(const Object& o, const AxesView& view, Px p) {
  const StoredValue x = storedOrDefault(o, prop::XData);
  const StoredValue y = storedOrDefault(o, prop::YData);
  if (x->numel() != y->numel() || x->isEmpty()) return false;
  const std::size_t m = detail::verticesPerFace(x), faces = x->numel() / m;
  const bool filled = !storedOrDefault(o, prop::FaceColor)->isText("none");
  const bool edged = !storedOrDefault(o, prop::EdgeColor)->isText("none");
  for (std::size_t f = 0; f < faces; ++f) {
    auto pts = pixelsOf(view, x, y, *storedOrDefault(o, prop::ZData), f * m, m);
    if (edged && nearPath(p, pts, kHitTolerance, true)) return true;
    pts.erase(std::remove_if(pts.begin(), pts.end(), [](Px v) { return std::isnan(v.x); }),
              pts.end());
    if (filled && pts.size() >= 3 && insidePolygon(p, pts)) return true;
  }
  return false;
}

bool hitRectangle(const Object& o, const AxesView& view, Px p) {
  const StoredValue r = storedOrDefault(o, prop::Position);
  const double x0 = r->number(0), y0 = r->number(1), x1 = x0 + r->number(2), y1 = y0 + r->number(3);
  std::vector<Px> pts;
  for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
    const auto q = view.toPixelXY(x, y);
    pts.push_back({q[0], q[1]});
  }
  if (!storedOrDefault(o, prop::FaceColor)->isText("none") && insidePolygon(p, pts)) return true;
  return !storedOrDefault(o, prop::EdgeColor)->isText("none") &&
         nearPath(p, pts, kHitTolerance + number(o, prop::LineWidth) / 2, true);
}

bool hitImage(const Object& o, const AxesView& view, Px p) {
  if (storedOrDefault(o, prop::CData)->isEmpty()) return false;
  const auto xs = detail::imageAxis(o, 0).extent(), ys = detail::imageAxis(o, 1).extent();
  const auto a = view.toPixelXY(xs[0], ys[0]), b = view.toPixelXY(xs[1], ys[1]);
  return p.x >= std::min(a[0], b[0]) && p.x <= std::max(a[0], b[0]) &&
         p.y >= std::min(a[1], b[1]) && p.y <= std::max(a[1], b[1]);
}

bool hitSurface(const Object& o, const AxesView& view, Px p) {
  double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
  const StoredValue x = storedOrDefault(o, prop::XData);
  const StoredValue y = storedOrDefault(o, prop::YData);
  const StoredValue z = storedOrDefault(o, prop::ZData);
  const std::size_t rows = z->rows();
  for (std::size_t i = 0; i < z->numel(); ++i) {
    const std::size_t r = i % rows, c = i / rows;
    const double xi =
        x->numel() == z->numel() ? x->number(i) : x->number(std::min(c, x->numel() - 1));
    const double yi =
        y->numel() == z->numel() ? y->number(i) : y->number(std::min(r, y->numel() - 1));
    if (std::isnan(z->number(i))) continue;
    const auto q = view.toPixelXY(xi, yi, z->number(i));
    x0 = std::min(x0, q[0]);
    x1 = std::max(x1, q[0]);
    y0 = std::min(y0, q[1]);
    y1 = std::max(y1, q[1]);
  }
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool hitDrawn(const Object& o, const AxesView& view, Px p) {
  switch (o.type) {
    case Type::Line:
      return hitLine(o, view, p);
    case Type::Patch:
      return hitPatch(o, view, p);
    case Type::Rectangle:
      return hitRectangle(o, view, p);
    case Type::Text:
      return textPixelBox(o.handle).contains(p.x, p.y);
    case Type::Image:
      return hitImage(o, view, p);
    case Type::Surface:
      return hitSurface(o, view, p);
    default:
      return false;
  }
}

bool pickable(const Object& o) {
  return o.visible && holdsWord(o, prop::HitTest, u"on");
}

// The pointer in data units and the pixels per data unit along x and y, where the view maps
// each axis alone (scales 0 otherwise): a single point far from it along either axis is missed
// without mapping it to pixels.
struct DataWindow {
  double x = 0, y = 0, kx = 0, ky = 0;
  DataWindow(const AxesView& view, Px p) {
    const auto k = view.axisScales();
    if (!(k[0] > 0 && k[1] > 0)) return;
    const auto d = view.toData(p.x, p.y);
    x = d[0], y = d[1], kx = k[0], ky = k[1];
  }
  // A pixel of slack keeps rounding in the two mappings from ever turning a hit into a miss.
  bool farSinglePoint(const Object& o) const {
    if (kx == 0) return false;
    return farSinglePoint(*storedOrDefault(o, prop::XData), *storedOrDefault(o, prop::YData),
                          *storedOrDefault(o, prop::MarkerSize));
  }
  // The same from the object's XData, YData and MarkerSize.
  bool farSinglePoint(const Value& xs, const Value& ys, const Value& markerSize) const {
    if (kx == 0 || xs.numel() != 1) return false;
    const double reach = markerReach(markerSize) + 1;
    if (std::fabs(xs.number(0) - x) * kx > reach) return true;
    return ys.numel() == 1 && std::fabs(ys.number(0) - y) * ky > reach;
  }
};

// Whether the walk over the children takes this one: the newest it takes is the hit.
bool takes(const Object& c, const AxesView& view, const DataWindow& near, Px p) {
  if (!c.visible || c.role != LabelRole::None) return false;
  if (c.type == Type::Line && near.farSinglePoint(c)) return false;
  return pickable(c) && hitDrawn(c, view, p);
}

Handle plotBoxHit(const Object& ax, const AxesView& view, Px p) {
  // Invisible axes still show their objects but take no clicks themselves.
  return ax.visible && view.plotBox().contains(p.x, p.y) ? ax.handle : kRoot;
}

Handle hitInAxesWalking(const Object& ax, const AxesView& view, const DataWindow& near, Px p) {
  DressedRow row;
  for (auto it = ax.children().rbegin(); it != ax.children().rend(); ++it) {
    const Object* c = world().see(*it, row);
    if (c && takes(*c, view, near, p)) return c->handle;
  }
  return plotBoxHit(ax, view, p);
}

// Where the view maps each axis alone, the single points are looked for in the axes' grid, in a
// box as wide as the widest marker reaches; the other children are walked newest first down to
// the newest point hit.
Handle hitInAxes(const Object& ax, Px p) {
  const AxesView view(ax.handle);
  const DataWindow near(view, p);
  if (near.kx == 0) return hitInAxesWalking(ax, view, near, p);
  const double reach = markerReach(detail::gridMarkerSize(ax)) + 1;
  // Room for the rounding of the far test and of the box's bounds.
  const double hx = reach / near.kx * 1.001 + std::fabs(near.x) * 1e-12;
  const double hy = reach / near.ky * 1.001 + std::fabs(near.y) * 1e-12;
  // The point hit (a row of a batch is read dressed for the visit: its handle is kept).
  Handle point = kRoot;
  std::uint32_t pointRank = 0;
  detail::forEachGridPointIn(ax, near.x - hx, near.x + hx, near.y - hy, near.y + hy,
                             [&](const Object& c, std::uint32_t rank) {
                               if ((point == kRoot || rank > pointRank) && takes(c, view, near, p))
                                 point = c.handle, pointRank = rank;
                             });
  Handle hit = kRoot;
  DressedRow row;
  forEachChildOutsideGrid(ax.handle, true, [&](const ShownObject& o, std::uint32_t rank) {
    if (point != kRoot && rank < pointRank) return false;
    const Object& c = world().seeRequired(o.handle(), row);
    if (takes(c, view, near, p)) hit = c.handle;
    return hit == kRoot;
  });
  if (hit != kRoot) return hit;
  return point != kRoot ? point : plotBoxHit(ax, view, p);
}

// The object under a pixel, with `inAxes` finding it among an axes' children.
template <class InAxes>
Handle hitWith(Handle figure, double px, double py, InAxes inAxes) {
  const Object& f = world().require(figure);
  const Px p{px, py};
  // Controls are drawn over axes.
  for (auto it = f.children().rbegin(); it != f.children().rend(); ++it) {
    const Object* c = world().find(*it);
    if (c && c->type == Type::Uicontrol && pickable(*c) &&
        pixelPosition(c->handle).contains(px, py))
      return c->handle;
  }
  for (auto it = f.children().rbegin(); it != f.children().rend(); ++it) {
    const Object* c = world().find(*it);
    if (!c || c->type != Type::Axes) continue;
    const Handle h = inAxes(*c, p);
    if (h != kRoot) {
      if (h == c->handle && word(*c, prop::HitTest) != "on") continue;
      return h;
    }
  }
  return figure;
}

}  // namespace

Handle hitTest(Handle figure, double px, double py) {
  return hitWith(figure, px, py, hitInAxes);
}

namespace detail {

Handle hitTestWalking(Handle figure, double px, double py) {
  return hitWith(figure, px, py, [](const Object& ax, Px p) {
    const AxesView view(ax.handle);
    return hitInAxesWalking(ax, view, DataWindow(view, p), p);
  });
}

}  // namespace detail

}  // namespace calvian::hg
