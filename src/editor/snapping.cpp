#include "editor/snapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/editor_idioms.h"
#include "editor/segment_frame.h"
#include "platform/graphics/child_index.h"
#include "platform/graphics/find_objects.h"
#include "platform/graphics/object_api.h"
#include "platform/graphics/typed_access.h"
#include "platform/value/error.h"
#include "state/editor_state.h"
#include "state/main_window_state.h"

namespace calvian::editor {
namespace {

// The candidates of a run of vertices in list order: the smallest squared distance, the first
// vertex at it, and the first vertex at it owned by a one-vertex object.
struct Candidate {
  double d = std::numeric_limits<double>::infinity();
  hg::Handle owner = 0;
  double x = 0, y = 0, z = 0;
  bool found = false;
};
struct Best {
  Candidate first, firstSingle;
  void offer(double d, hg::Handle owner, std::size_t count, double x, double y, double z) {
    if (!first.found || d < first.d) {
      first = {d, owner, x, y, z, true};
      firstSingle = count == 1 ? first : Candidate{};
    } else if (d == first.d && count == 1 && !firstSingle.found) {
      firstSingle = {d, owner, x, y, z, true};
    }
  }
  // Whether offer() would keep a vertex at this distance.
  bool takes(double d, std::size_t count) const {
    return !first.found || d < first.d || (d == first.d && count == 1 && !firstSingle.found);
  }
  const Candidate& choice() const { return firstSingle.found ? firstSingle : first; }
};

// Rows a, then rows b in list order: the tie rule across both.
Candidate merge(const Best& a, const Best& b) {
  if (!a.first.found) return b.choice();
  if (!b.first.found || a.first.d < b.first.d) return a.choice();
  if (b.first.d < a.first.d) return b.choice();
  if (a.firstSingle.found) return a.firstSingle;
  if (b.firstSingle.found) return b.firstSingle;
  return a.first;
}

// Feeds the vertices of one object; `skip` is the index of a vertex left out (or npos).
void offerObject(Best& best, hg::Handle h, double px, double py, std::size_t skip) {
  const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h), zs = hg::zdataOf(h);
  const std::size_t n = std::min(xs.size(), ys.size());
  const bool hasZ = zs.size() >= n;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == skip) continue;
    const double dx = xs[i] - px, dy = ys[i] - py;
    best.offer(dx * dx + dy * dy, h, xs.size(), xs[i], ys[i], hasZ ? zs[i] : 0.0);
  }
}

// Index of the first vertex at the smallest distance of one object.
std::size_t nearestIndex(hg::Handle h, double px, double py, double& d) {
  const auto xs = hg::xdataOf(h), ys = hg::ydataOf(h);
  const std::size_t n = std::min(xs.size(), ys.size());
  std::size_t best = std::string::npos;
  d = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = xs[i] - px, dy = ys[i] - py, di = dx * dx + dy * dy;
    if (best == std::string::npos || di < d) {
      d = di;
      best = i;
    }
  }
  return best;
}

// A candidate with its place in the search order: lines before patches, each newest first.
struct Placed {
  Candidate c;
  bool patch = false;
  std::uint32_t rank = 0;
};
bool before(const Placed& a, const Placed& b) {
  return a.patch != b.patch ? !a.patch : a.rank > b.rank;
}

// The first vertex at the smallest distance and the first at it owned by a one-vertex object, in
// search order, over vertices whose distance is not NaN.
struct PlacedBest {
  Placed first, firstSingle;
  // The vertices of object h: its XData, YData and ZData.
  void offer(hg::Handle h, std::span<const double> xs, std::span<const double> ys,
             std::span<const double> zs, bool patch, std::uint32_t rank, double px, double py) {
    const std::size_t n = std::min(xs.size(), ys.size());
    const bool hasZ = zs.size() >= n;
    for (std::size_t i = 0; i < n; ++i) {
      const double dx = xs[i] - px, dy = ys[i] - py, d = dx * dx + dy * dy;
      if (std::isnan(d)) continue;
      const Placed v{{d, h, xs[i], ys[i], hasZ ? zs[i] : 0.0, true}, patch, rank};
      if (!first.c.found || d < first.c.d) {
        first = v;
        firstSingle = xs.size() == 1 ? v : Placed{};
      } else if (d == first.c.d && xs.size() == 1 && !firstSingle.c.found) {
        firstSingle = v;
      }
    }
  }
};

// The vertices of every visible line and then every visible patch of the axes whose handles are
// shown, each newest first, as offering them all in that order to one Best would keep them; the
// newest of those objects (a line when there is one) is kept apart and returned. The single
// points come from the axes' grid, nearest first, and only the other children are walked.
hg::Handle offerSearched(hg::Handle ax, Best& rest, double px, double py) {
  // The newest line (or patch, when there is no line), and the first object after it with a
  // vertex: a Best keeps that vertex for good when its distance is NaN.
  hg::Handle newest = 0, head = 0;
  for (const hg::Type wanted : {hg::Type::Line, hg::Type::Patch}) {
    hg::forEachShownChild(ax, [&](const hg::ShownObject& o) {
      if (o.type() != wanted || !o.visible() || o.handle() == newest) return true;
      if (newest == 0) {
        newest = o.handle();
        return true;
      }
      const bool hasVertex =
          !o.numbers(hg::prop::XData).empty() && !o.numbers(hg::prop::YData).empty();
      if (hasVertex) head = o.handle();
      return !hasVertex;
    });
    if (head != 0) break;
  }
  if (head == 0) return newest;
  {
    const auto xs = hg::xdataOf(head), ys = hg::ydataOf(head), zs = hg::zdataOf(head);
    const double dx = xs[0] - px, dy = ys[0] - py, d = dx * dx + dy * dy;
    if (std::isnan(d)) {
      const std::size_t n = std::min(xs.size(), ys.size());
      rest.first = {d, head, xs[0], ys[0], zs.size() >= n ? zs[0] : 0.0, true};
      if (xs.size() == 1) rest.firstSingle = rest.first;
      return newest;
    }
  }
  // The children outside the grid: lines as they come, patches after them.
  PlacedBest others;
  std::vector<std::pair<hg::Handle, std::uint32_t>> patches;
  hg::forEachChildOutsideGrid(ax, false, [&](const hg::ShownObject& o, std::uint32_t rank) {
    if (o.handle() == newest || !o.visible()) return true;
    if (o.type() == hg::Type::Line) {
      others.offer(o.handle(), o.numbers(hg::prop::XData), o.numbers(hg::prop::YData),
                   o.numbers(hg::prop::ZData), false, rank, px, py);
    } else if (o.type() == hg::Type::Patch) {
      patches.emplace_back(o.handle(), rank);
    }
    return true;
  });
  for (const auto& [h, rank] : patches)
    others.offer(h, hg::xdataOf(h), hg::ydataOf(h), hg::zdataOf(h), true, rank, px, py);
  const hg::GridPoint g = hg::nearestGridPoint(ax, px, py, newest);
  const Placed point{{g.d, g.handle, g.x, g.y, g.z, g.found}, false, g.rank};
  const Placed& first = others.first;
  if (!g.found || (first.c.found && first.c.d < g.d)) {
    rest.first = first.c;
    rest.firstSingle = others.firstSingle.c;
  } else if (!first.c.found || g.d < first.c.d) {
    rest.first = rest.firstSingle = point.c;
  } else {
    rest.first = before(point, first) ? point.c : first.c;
    const Placed& single = others.firstSingle;
    rest.firstSingle = single.c.found && before(single, point) ? single.c : point.c;
  }
  return newest;
}

}  // namespace

SnapResult puntoMasCercano(const PointRows& pick, const hg::Handles& ownPreviews) {
  SnapResult out;
  const hg::Handle ax = mainWindowState().ax;
  if (pick.empty() || !alive(ax)) return out;
  const double px = pick[0][0], py = pick[0][1];
  Best rest;
  const hg::Handle newest = offerSearched(ax, rest, px, py);
  if (newest == 0) return out;
  // The newest line: its nearest vertex is passed over only when it is the overall nearest and
  // the line is the pending operation's own preview.
  double d0 = 0;
  const std::size_t i0 = nearestIndex(newest, px, py, d0);
  const bool own = std::find(ownPreviews.begin(), ownPreviews.end(), newest) != ownPreviews.end();
  const bool drop = own && i0 != std::string::npos && (!rest.first.found || d0 <= rest.first.d);
  Best first;
  offerObject(first, newest, px, py, drop ? i0 : std::string::npos);

  const Candidate c = merge(first, rest);
  if (!c.found) return out;
  out.pt = pointOf(c.x, c.y, c.z);
  out.hh = {c.owner};
  out.distance = std::sqrt(c.d);
  return out;
}

SnapResult puntoMasCercano(const PointRows& pick) {
  const EditorState& e = editorState();
  hg::Handles own = e.objPersistente;
  own.insert(own.end(), e.objPersistente2.begin(), e.objPersistente2.end());
  own.insert(own.end(), e.objPersistente3.begin(), e.objPersistente3.end());
  return puntoMasCercano(pick, own);
}

SnapResult PuntoActual(hg::Handle actual) {
  const hg::Handle ax = mainWindowState().ax;
  PointRows cp = currentPoint(ax);
  if (actual == ax) {
    for (auto& row : cp) row[2] = 0;
    return {cp, {0.0}, std::numeric_limits<double>::infinity()};
  }
  return puntoMasCercano(cp);
}

NearSegment tramoMasProximo(std::array<double, 2> pt, std::span<const double> x,
                            std::span<const double> y, std::span<const double> z) {
  if (x.size() != y.size() || x.size() < 2) throw Error("se requieren mas puntos en la poligonal");
  NearSegment out;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const SegmentFrame f = centroAngulo(x.subspan(i, 2), y.subspan(i, 2));
    const double xs[3] = {pt[0], x[i], x[i + 1]}, ys[3] = {pt[1], y[i], y[i + 1]};
    const XYData local = rototrasladar(f.centro, f.fi, xs, ys);
    const double Y1 = local.y[0], Y2 = local.y[1], Y3 = local.y[2];
    const bool beside = (Y2 <= Y1 && Y1 <= Y3) || (Y3 <= Y1 && Y1 <= Y2);
    const double d = beside ? std::fabs(local.x[0]) : std::numeric_limits<double>::infinity();
    if (d < best) {
      best = d;
      out.I = static_cast<int>(i) + 1;
    }
  }
  const std::size_t a = static_cast<std::size_t>(out.I) - 1;
  const bool hasZ = z.size() == x.size();
  out.P = {x[a], x[a + 1], y[a], y[a + 1], hasZ ? z[a] : 0.0, hasZ ? z[a + 1] : 0.0};
  return out;
}

}  // namespace calvian::editor
