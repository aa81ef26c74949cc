#include "editor/snapping.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "editor/editor_idioms.h"
#include "editor/segment_frame.h"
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

// Rows a, then rows b in list order, as offering them all to one Best would keep them, when no
// distance is NaN.
Best joined(const Best& a, const Best& b) {
  if (!b.first.found) return a;
  if (!a.first.found || b.first.d < a.first.d) return b;
  if (a.first.d < b.first.d || a.firstSingle.found) return a;
  Best out = a;
  out.firstSingle = b.firstSingle;
  return out;
}

// The vertices of a run of objects, kept so that runs met apart can be joined in order: a Best
// keeps its first vertex for good when its distance is NaN (nothing compares below it) and
// otherwise never takes a NaN distance, so the first vertex is kept apart from the others.
struct Offers {
  Candidate head;
  bool headSingle = false;
  Best clean;

  // `data`: the object's XData, YData and ZData as a ShownValues reader gives them.
  void add(hg::Handle h, std::span<const val::Value* const> data, double px, double py) {
    const auto xs = hg::ShownValues::numbers(*data[0]), ys = hg::ShownValues::numbers(*data[1]);
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) {
      const double dx = xs[i] - px, dy = ys[i] - py, d = dx * dx + dy * dy;
      const bool first = !head.found;
      if (!first && (std::isnan(d) || !clean.takes(d, xs.size()))) continue;
      const auto zs = hg::ShownValues::numbers(*data[2]);
      const double z = zs.size() >= n ? zs[i] : 0.0;
      if (first) head = {d, h, xs[i], ys[i], z, true}, headSingle = xs.size() == 1;
      if (!std::isnan(d)) clean.offer(d, h, xs.size(), xs[i], ys[i], z);
    }
  }
  // These runs, then `next`.
  void append(const Offers& next) {
    if (!head.found) head = next.head, headSingle = next.headSingle;
    clean = joined(clean, next.clean);
  }
  Best best() const {
    if (!head.found || !std::isnan(head.d)) return clean;
    Best out;
    out.first = head;
    if (headSingle) out.firstSingle = head;
    return out;
  }
};

// What one part of the walk met: its first line apart (it may be the newest of the drawing),
// the vertices of its other lines, and its patches.
struct Part {
  hg::Handle firstLine = 0;
  Offers ofFirstLine, others;
  hg::Handles patches;
};

// The visible lines, then the visible patches, each in search order, in one walk over the tree
// on several cores: the newest of them is kept apart and the others are offered to `rest` in
// that order (lines as they are met; patches, few in a drawing, once the walk is over).
hg::Handle offerSearched(hg::Handle ax, Best& rest, double px, double py) {
  constexpr std::size_t kChunk = std::size_t{1} << 14;
  std::vector<Part> parts(hg::shownPartCount(ax, kChunk));
  // Each part reads the vertices where the lines' batch holds them, found once per batch.
  std::vector<hg::ShownValues> readers;
  readers.reserve(parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k)
    readers.emplace_back(
        std::vector<hg::PropId>{hg::prop::XData, hg::prop::YData, hg::prop::ZData});
  hg::forEachShownInParts(ax, kChunk, [&](std::size_t k, const hg::ShownObject& o) {
    const hg::Type t = o.type();
    if ((t != hg::Type::Line && t != hg::Type::Patch) || !o.visible()) return;
    Part& part = parts[k];
    if (t == hg::Type::Patch) {
      part.patches.push_back(o.handle());
    } else if (part.firstLine == 0) {
      part.firstLine = o.handle();
      part.ofFirstLine.add(o.handle(), readers[k].read(o), px, py);
    } else {
      part.others.add(o.handle(), readers[k].read(o), px, py);
    }
  });
  hg::Handle newest = 0;
  hg::Handles patches;
  Offers lines;
  for (const Part& part : parts) {
    if (newest != 0) lines.append(part.ofFirstLine);
    if (newest == 0) newest = part.firstLine;
    lines.append(part.others);
    patches.insert(patches.end(), part.patches.begin(), part.patches.end());
  }
  rest = lines.best();
  std::size_t k = 0;
  if (newest == 0 && !patches.empty()) newest = patches[k++];
  for (; k < patches.size(); ++k) offerObject(rest, patches[k], px, py, std::string::npos);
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
