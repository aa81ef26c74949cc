#include "polygon/local_union.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "polygon/cleandata.h"
#include "polygon/contour_pair.h"
#include "polygon/crossing_walk.h"
#include "polygon/inpolygonerr.h"
#include "polygon/insertintpts.h"
#include "polygon/near_point_index.h"
#include "polygon/near_vertices.h"
#include "polygon/polyxpoly.h"
#include "polygon/ptserr.h"
#include "polygon/sparea.h"
#include "polygon/stable_sort.h"
#include "polygon/tolerances.h"
#include "polygon/uniqueerr.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kCoarseTol;
constexpr double kUnit = 0x1p-53;
// Stands in a stand-in ring for the rest of the outer ring beyond the window: far from every
// coordinate the rings hold.
constexpr double kBeyond = 1e300;

bool sameSlope(double a, double b) {
  const double d = std::fabs(b - a);
  return d <= kErr || std::isnan(d);
}

double scaleOf(const RingBox& b) {
  return std::max({std::fabs(b.xlo), std::fabs(b.xhi), std::fabs(b.ylo), std::fabs(b.yhi)});
}

// Wider than every reach of the contour operations' tolerances around a ring's box.
double marginFor(const RingBox& b) {
  return 16 * kCoarseTol + 64 * kEps * (scaleOf(b) + 1);
}

// No value of the ring within the coarse tolerance of one of these values, unless equal.
bool clearOfRing(const LocalRing& ring, const std::vector<double>& x,
                 const std::vector<double>& y) {
  for (double v : x) {
    if (ring.nearX(v, kErr)) return false;
  }
  for (double v : y) {
    if (ring.nearY(v, kErr)) return false;
  }
  return true;
}

// The box test of polyinit: boxes further apart than the tolerances can bridge.
bool farApart(const RingBox& a, const RingBox& b) {
  const double scale = std::max(scaleOf(a), scaleOf(b));
  const double gap = 4.0 * kCoarseTol + 16.0 * kEps * scale;
  return a.xlo - b.xhi > gap || b.xlo - a.xhi > gap || a.ylo - b.yhi > gap || b.ylo - a.yhi > gap;
}

enum class Relation3 { In, OutIfFewCrossings, Neither };

// polyinit's reading of the vertex counts of one ring against the other.
Relation3 relationOf(std::size_t ni, std::size_t nb, std::size_t np) {
  const std::size_t no = np - ni - nb;
  if (ni == np || (nb == 1 && ni + 1 == np)) return Relation3::In;
  if (no == np || (nb == 1 && no + 1 == np)) return Relation3::OutIfFewCrossings;
  return Relation3::Neither;
}

// A stand-in for the outer ring made of its window and the sentinel vertex in place of the rest,
// closed, starting where the ring starts when that is in the window. Its two stretches (before
// and after the sentinel) are real polylines of the ring; crossings on the second are numbered
// from `offset` on. Backwards runs the ring the other way.
struct StandIn {
  Contour ring, first, second;
  std::size_t offset = 0;
};

StandIn standIn(const LocalRing& ring, const LocalRing::Window& w, bool backwards) {
  StandIn s;
  const std::size_t k = w.w.size() - 1, j = w.start;
  if (!backwards) {
    s.first = ring.coordinates(w, j, k);
    s.second = ring.coordinates(w, 0, j);
  } else {
    s.first = ring.coordinates(w, 0, j);
    s.second = ring.coordinates(w, j, k);
    reverse(s.first);
    reverse(s.second);
  }
  s.ring.x.reserve(s.first.size() + 1 + s.second.size());
  s.ring.y.reserve(s.first.size() + 1 + s.second.size());
  appendRange(s.ring, s.first, 0, s.first.size());
  appendVertex(s.ring, kBeyond, kBeyond);
  appendRange(s.ring, s.second, 0, s.second.size());
  s.offset = s.first.size() + 1;
  return s;
}

// Rings with this many vertices together or fewer pass their coordinates on the stack.
constexpr std::size_t kOnStack = 128;

// intptsall of a ring and the stand-in (or the other way round), with the checks that the
// whole ring would give the same: no value of the ring takes part in the merging and snapping.
// Whether no two points lie within tol of each other in both coordinates.
bool pointsApart(const std::vector<double>& x, const std::vector<double>& y, double tol) {
  std::vector<std::size_t> order(x.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = i + 1; j < order.size() && x[order[j]] - x[order[i]] <= tol; ++j) {
      if (std::fabs(y[order[j]] - y[order[i]]) <= tol) return false;
    }
  }
  return true;
}

std::optional<Crossings> meetingsWith(const LocalRing& ring, const StandIn& s, const Contour& small,
                                      bool standInFirst) {
  Crossings out;
  if (standInFirst) {
    out = meetingPoints(s.first, small);
    const Crossings second = meetingPoints(s.second, small);
    for (std::size_t k = 0; k < second.size(); ++k) {
      out.push(second.seg[k][0] + s.offset, second.seg[k][1], second.x[k], second.y[k]);
    }
  } else {
    const Crossings first = meetingPoints(small, s.first), second = meetingPoints(small, s.second);
    std::vector<std::tuple<std::size_t, std::size_t, int, std::size_t>> rows;
    for (std::size_t k = 0; k < first.size(); ++k) {
      rows.push_back({first.seg[k][0], first.seg[k][1], 0, k});
    }
    for (std::size_t k = 0; k < second.size(); ++k) {
      rows.push_back({second.seg[k][0], second.seg[k][1] + s.offset, 1, k});
    }
    // Ordered by segment of the small ring, then of the outer ring; the two points of one pair
    // keep their order.
    stableSort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (const auto& [seg1, seg2, which, k] : rows) {
      const Crossings& from = which == 0 ? first : second;
      out.push(seg1, seg2, from.x[k], from.y[k]);
    }
  }
  if (out.empty()) return out;
  // Meeting points that the tolerance would take for one are left to the exact walk of the
  // whole rings.
  if (!pointsApart(out.x, out.y, 4 * kErr)) return std::nullopt;
  mergeWithinTolerance(out.x, kErr);
  mergeWithinTolerance(out.y, kErr);
  if (!clearOfRing(ring, out.x, out.y)) return std::nullopt;
  const Contour& a = standInFirst ? s.ring : small;
  const Contour& b = standInFirst ? small : s.ring;
  const std::size_t n = a.size() + b.size();
  if (n <= kOnStack) {
    // The vertex coordinates of both rings, one after the other, on the stack.
    std::array<double, kOnStack> xa, ya;
    std::copy(b.x.begin(), b.x.end(), std::copy(a.x.begin(), a.x.end(), xa.begin()));
    std::copy(b.y.begin(), b.y.end(), std::copy(a.y.begin(), a.y.end(), ya.begin()));
    ptserr(out.x, out.y, std::span(xa.data(), n), std::span(ya.data(), n), kErr);
    return out;
  }
  std::vector<double> xa(a.x), ya(a.y);
  xa.insert(xa.end(), b.x.begin(), b.x.end());
  ya.insert(ya.end(), b.y.begin(), b.y.end());
  ptserr(out.x, out.y, xa, ya, kErr);
  return out;
}

// filterintpts when no crossing lies at a vertex of either ring, which is when it needs nothing
// of the rings but their vertices near the crossings.
std::optional<Crossings> filteredAwayFromVertices(const LocalRing& ring, const Contour& c1,
                                                  const Contour& c2, const Crossings& raw) {
  const Crossings distinct = uniqueCrossings(raw, kErr);
  const NearPointIndex v1(c1.x, c1.y), v2(c2.x, c2.y);
  for (std::size_t k = 0; k < distinct.size(); ++k) {
    if (v1.any(distinct.x[k], distinct.y[k], kErr) || v2.any(distinct.x[k], distinct.y[k], kErr)) {
      return std::nullopt;
    }
  }
  Crossings out = filterintpts(c1, c2, raw);
  if (!clearOfRing(ring, out.x, out.y)) return std::nullopt;
  return out;
}

bool isSentinel(const Contour& c, std::size_t k) {
  return c.x[k] == kBeyond && c.y[k] == kBeyond;
}

// The few vertices at the ends of the ring beyond a window.
struct FarEnds {
  std::size_t n;
  double x[2], y[2];    // first two
  double lx[2], ly[2];  // last, and last but one
};

FarEnds farEndsOf(const LocalRing& ring, const LocalRing::Window& window) {
  const Contour e = ring.beyondEnds(window);
  return {ring.beyondCount(window),
          {e.x[0], e.x[1]},
          {e.y[0], e.y[1]},
          {e.x[3], e.x[2]},
          {e.y[3], e.y[2]}};
}

// Whether cleandata leaves the ring head, far, tail, head's first vertex as it is, given that it
// leaves the outer ring as it is: what is new is checked, what the far part keeps of the outer
// ring (its values, neighbours and corners) is known.
bool splicedCleanAsIs(const LocalRing& ring, const Contour& head, const FarEnds& far,
                      const Contour& tail) {
  const std::size_t h = head.size(), nf = far.n, L = h + nf + tail.size();
  auto at = [&](std::size_t q, double& x, double& y) {
    if (q == L) q = 0;
    if (q < h) {
      x = head.x[q];
      y = head.y[q];
    } else if (q < h + nf) {
      const std::size_t i = q - h;
      if (i < 2) {
        x = far.x[i];
        y = far.y[i];
      } else {
        x = far.lx[nf - 1 - i];
        y = far.ly[nf - 1 - i];
      }
    } else {
      x = tail.x[q - h - nf];
      y = tail.y[q - h - nf];
    }
  };
  // Values: the new ones apart from the ring's and from one another.
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<double> fresh;
    for (const Contour* c : {&head, &tail}) {
      for (double v : axis == 0 ? c->x : c->y) {
        if (axis == 0 ? ring.otherZeroX(v) : ring.otherZeroY(v)) return false;
        if (axis == 0 ? ring.hasX(v) : ring.hasY(v)) continue;
        if (axis == 0 ? ring.nearX(v, kErr) : ring.nearY(v, kErr)) return false;
        fresh.push_back(v);
      }
    }
    std::sort(fresh.begin(), fresh.end());
    for (std::size_t k = 1; k < fresh.size(); ++k) {
      const bool same =
          std::bit_cast<std::uint64_t>(fresh[k]) == std::bit_cast<std::uint64_t>(fresh[k - 1]);
      if (!same && std::fabs(fresh[k] - fresh[k - 1]) <= kErr) return false;
    }
  }
  // Neighbours and corners that are not the outer ring's own: all but those inside the far part.
  auto slope = [&](std::size_t q) {
    double x0, y0, x1, y1;
    at(q, x0, y0);
    at(q + 1, x1, y1);
    return (y1 - y0) / (x1 - x0);
  };
  auto check = [&](std::size_t from, std::size_t to) {  // positions [from, to]
    for (std::size_t q = from; q <= to && q < L; ++q) {
      double x0, y0, x1, y1;
      at(q, x0, y0);
      at(q + 1, x1, y1);
      if (std::fabs(x1 - x0) <= kErr && std::fabs(y1 - y0) <= kErr) return false;
      if (q >= 1 && sameSlope(slope(q - 1), slope(q))) return false;
    }
    return true;
  };
  // Pairs from 0 to h - 1 and corners from 1 to h; then both from h + nf - 1 on. The pair at h
  // is the far part's own unless it holds one vertex, which the second range then covers.
  if (!check(0, h - 1) || !check(h + nf - 1, L - 1)) return false;
  if (h >= 1 && sameSlope(slope(h - 1), slope(h))) return false;
  return !sameSlope(slope(0), slope(L - 1));
}

}  // namespace

std::optional<LocalUnion> uniteNear(const LocalRing& ring, const Contour& added) {
  if (!ring.held() || added.size() < 4 || !clearOfRing(ring, added.x, added.y)) {
    return std::nullopt;
  }
  Contour c2 = added;
  if (sparea(c2.x, c2.y) > 0) reverse(c2);
  if (ring.size() == c2.size()) return std::nullopt;
  const RingBox box2 = boxOf(c2);
  const std::optional<LocalRing::Window> window = ring.windowNear(box2, marginFor(box2));
  if (!window || window->empty()) return std::nullopt;
  const Contour near = ring.coordinates(*window, 0, window->w.size() - 1);
  if (farApart(boxOf(near), box2)) return std::nullopt;
  // A vertex on the other ring's edge: the whole rings are joined there first.
  if (hasNearVertices(near, c2)) return std::nullopt;

  // The outer ring's vertices against the added ring: those beyond the window are outside.
  const PolygonLocator locator2(c2.x, c2.y);
  std::size_t ni = 0, nb = 0;
  for (std::size_t k = 0; k < near.size(); ++k) {
    const double side = inpolygonerr(near.x[k], near.y[k], locator2, kFineTol);
    if (side == 1.0) ++ni;
    if (side == 0.5) ++nb;
  }
  const Relation3 p1 = relationOf(ni, nb, ring.size() - 1);
  if (p1 == Relation3::In) return std::nullopt;
  // Start vertices off the other ring, as they are.
  if (inpolygonerr(ring.startX(), ring.startY(), locator2, kFineTol) == 0.5) return std::nullopt;
  if (ring.sideValue(c2.x[0], c2.y[0], kFineTol) == 0.5) return std::nullopt;

  const StandIn s = standIn(ring, *window, false);
  const std::optional<Crossings> raw = meetingsWith(ring, s, c2, true);
  if (!raw || raw->empty()) return std::nullopt;
  if (p1 == Relation3::OutIfFewCrossings && uniqueCrossings(*raw, kFineTol).size() <= 1) {
    return std::nullopt;
  }
  const std::optional<Crossings> crossings = filteredAwayFromVertices(ring, s.ring, c2, *raw);
  if (!crossings) return std::nullopt;
  const bool firstInside = locator2.classify(ring.startX(), ring.startY()) != Side::Outside;
  const auto [m1, m2] = insertintpts(s.ring, c2, *crossings);

  LocalUnion u;
  u.window = *window;
  bool haveOuter = false;
  for (Contour& piece : crossingWalkPieces(m1, m2, firstInside, WalkOrder::SecondThenFirst)) {
    std::size_t at = piece.size();
    for (std::size_t k = 0; k < piece.size(); ++k) {
      if (isSentinel(piece, k)) {
        if (at != piece.size()) return std::nullopt;
        at = k;
      }
    }
    if (at == piece.size()) {
      Contour cleaned = cleandata(piece);
      if (!isRing(cleaned)) continue;
      if (sparea(cleaned.x, cleaned.y) <= 0) return std::nullopt;
      u.pockets.push_back(std::move(cleaned));
      continue;
    }
    // The piece that runs through the rest of the ring: between the window's last vertex and
    // its first.
    const Contour& w = near;
    if (haveOuter || at < 1 || at + 2 > piece.size() - 1) return std::nullopt;
    if (piece.x[at - 1] != w.x.back() || piece.y[at - 1] != w.y.back() ||
        piece.x[at + 1] != w.x.front() || piece.y[at + 1] != w.y.front()) {
      return std::nullopt;
    }
    haveOuter = true;
    appendRange(u.head, piece, 0, at);
    appendRange(u.tail, piece, at + 1, piece.size() - 1);
  }
  if (!haveOuter) return std::nullopt;
  if (!splicedCleanAsIs(ring, u.head, farEndsOf(ring, *window), u.tail)) return std::nullopt;
  const std::optional<LocalRing::AreaChange> area = ring.areaAfter(*window, u.head, u.tail);
  if (!area) return std::nullopt;
  u.area = *area;
  return u;
}

namespace {

// What clearSide finds for the small ring against the outer ring (nothing when it finds nothing
// plain, and the outer ring against the small ring finds nothing plain either); none when the
// rounding of the outer ring's figures leaves that open, or the outer ring's side is plain.
struct Clear {
  std::optional<Side> smallInRing;
};

// Box, length and area of a small ring as clearSide measures them.
struct Shape {
  RingBox box;
  double perimeter = 0, area = 0;
};

std::optional<Shape> shapeOf(const Contour& c) {
  Shape s{boxOf(c), 0, 0};
  const std::size_t n = c.size();
  if (n == 0) return std::nullopt;
  double twiceArea = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(c.x[i]) || !std::isfinite(c.y[i])) return std::nullopt;
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    s.perimeter += std::fabs(c.x[j] - c.x[i]) + std::fabs(c.y[j] - c.y[i]);
    twiceArea += (c.x[i] - c.x[0]) * (c.y[j] - c.y[0]) - (c.x[j] - c.x[0]) * (c.y[i] - c.y[0]);
  }
  s.area = std::fabs(twiceArea) / 2;
  return s;
}

std::optional<Clear> clearSides(const Contour& small, const LocalRing& ring) {
  const std::optional<Shape> sa = shapeOf(small);
  if (!sa) return std::nullopt;
  const RingBox rb = ring.box();
  const double n = static_cast<double>(ring.size());
  const double count = static_cast<double>(small.size()) + n + 8;
  const double scale = std::max(scaleOf(sa->box), scaleOf(rb));
  const double p = ring.perimeter(), dp = ring.perimeterError() + 4 * kUnit * p;
  const double mlo = (4 * kCoarseTol * count * (1 + sa->perimeter + (p - dp)) + 64 * kEps * scale) *
                     (1 - 8 * kUnit);
  const double mhi = (4 * kCoarseTol * count * (1 + sa->perimeter + (p + dp)) + 64 * kEps * scale) *
                     (1 + 8 * kUnit);
  Clear c;

  // The small ring against the outer ring, which must enclose enough area for its length.
  const double extent = std::max(rb.xhi - rb.xlo, rb.yhi - rb.ylo);
  const double twice = std::fabs(ring.areaTotal());
  const double twiceError = ring.areaError() + 2 * (n + 5) * kUnit * ring.areaAbsolute() +
                            4 * (n + 4) * kUnit * n * extent * extent;
  const double lengthHi = (p + dp) * (1 + 8 * kUnit), lengthLo = (p - dp) * (1 - 8 * kUnit);
  const bool bigEnough = (twice - twiceError) / 2 > 1e-6 * lengthHi * lengthHi * (1 + 8 * kUnit);
  const bool tooSmall = (twice + twiceError) / 2 < 1e-6 * lengthLo * lengthLo * (1 - 8 * kUnit);
  if (!bigEnough && !tooSmall) return std::nullopt;
  if (bigEnough) {
    const auto nearLo = ring.edgesNear(sa->box, mlo), nearHi = ring.edgesNear(sa->box, mhi);
    if (!nearLo || !nearHi) return std::nullopt;
    if (nearLo->empty() != nearHi->empty()) return std::nullopt;
    if (nearHi->empty()) {
      c.smallInRing = ring.oddRightCrossings(small.x[0], small.y[0]) ? Side::Inside : Side::Outside;
      return c;
    }
  }

  // The outer ring against the small one: clear only when no edge of the small ring comes near
  // the outer ring's box, which is left to the whole ring.
  if (small.size() < 3 || !(sa->area > 1e-6 * sa->perimeter * sa->perimeter)) return c;
  for (double m : {mlo, mhi}) {
    const double xlo = rb.xlo - m, xhi = rb.xhi + m, ylo = rb.ylo - m, yhi = rb.yhi + m;
    bool nearAny = false;
    for (std::size_t i = 0; i < small.size() && !nearAny; ++i) {
      const std::size_t j = i + 1 == small.size() ? 0 : i + 1;
      nearAny = std::min(small.x[i], small.x[j]) <= xhi &&
                std::max(small.x[i], small.x[j]) >= xlo &&
                std::min(small.y[i], small.y[j]) <= yhi && std::max(small.y[i], small.y[j]) >= ylo;
    }
    if (!nearAny) return std::nullopt;
  }
  return c;
}

}  // namespace

std::optional<ContourList> subtractNear(const Contour& hole, const LocalRing& ring) {
  if (!ring.held() || hole.empty()) return std::nullopt;
  const std::optional<Clear> clear = clearSides(hole, ring);
  if (!clear) return std::nullopt;
  if (clear->smallInRing) {
    if (*clear->smallInRing == Side::Inside) return ContourList{};
    Contour c1 = cleanedCounterClockwise(hole);
    if (c1.empty()) return ContourList{};
    return ContourList{std::move(c1)};
  }

  Contour c1 = cleandata(hole);
  if (!clearOfRing(ring, c1.x, c1.y)) return std::nullopt;
  if (sparea(c1.x, c1.y) > 0) reverse(c1);
  if (c1.empty()) return ContourList{};
  if (c1.size() == ring.size()) return std::nullopt;
  const RingBox box1 = boxOf(c1);
  if (farApart(box1, ring.box())) return ContourList{c1};

  std::size_t ni1 = 0, nb1 = 0;
  for (std::size_t k = 1; k < c1.size(); ++k) {
    const double side = ring.sideValue(c1.x[k], c1.y[k], kFineTol);
    if (side == 1.0) ++ni1;
    if (side == 0.5) ++nb1;
  }
  const std::optional<LocalRing::Window> window = ring.windowNear(box1, marginFor(box1));
  if (!window) return std::nullopt;
  const PolygonLocator locator1(c1.x, c1.y);
  std::size_t ni2 = 0, nb2 = 0;
  if (!window->empty()) {
    const Contour near = ring.coordinates(*window, 0, window->w.size() - 1);
    if (hasNearVertices(near, c1)) return std::nullopt;
    for (std::size_t k = 0; k < near.size(); ++k) {
      const double side = inpolygonerr(near.x[k], near.y[k], locator1, kFineTol);
      if (side == 1.0) ++ni2;
      if (side == 0.5) ++nb2;
    }
  }
  std::optional<StandIn> s;
  std::optional<Crossings> raw = Crossings{};
  if (!window->empty()) {
    s = standIn(ring, *window, true);
    raw = meetingsWith(ring, *s, c1, false);
    if (!raw) return std::nullopt;
  }
  const std::size_t crossingCount = raw->empty() ? 0 : uniqueCrossings(*raw, kFineTol).size();
  auto settle = [&](Relation3 r) {
    if (r == Relation3::OutIfFewCrossings) {
      return crossingCount <= 1 ? Relation3::OutIfFewCrossings : Relation3::Neither;
    }
    return r;
  };
  const Relation3 p1 = settle(relationOf(ni1, nb1, c1.size() - 1));
  const Relation3 p2 = settle(relationOf(ni2, nb2, ring.size() - 1));
  const Relation3 out = Relation3::OutIfFewCrossings;
  if (p1 == Relation3::In && p2 != Relation3::Neither) return ContourList{};
  if (p1 == out && p2 == Relation3::In) return std::nullopt;
  if (p1 == out && p2 == out) return ContourList{c1};

  if (!s) return std::nullopt;
  if (ring.sideValue(c1.x[0], c1.y[0], kFineTol) == 0.5) return std::nullopt;
  if (inpolygonerr(ring.startX(), ring.startY(), locator1, kFineTol) == 0.5) return std::nullopt;
  if (raw->empty()) return ContourList{};
  const std::optional<Crossings> crossings = filteredAwayFromVertices(ring, c1, s->ring, *raw);
  if (!crossings) return std::nullopt;
  const bool firstInside = ring.classify(c1.x[0], c1.y[0]) != Side::Outside;
  const auto [m1, m2] = insertintpts(c1, s->ring, *crossings);
  ContourList pieces;
  for (Contour& piece : crossingWalkPieces(m1, m2, firstInside, WalkOrder::SecondThenFirst)) {
    for (std::size_t k = 0; k < piece.size(); ++k) {
      if (isSentinel(piece, k)) return std::nullopt;
    }
    Contour cleaned = cleandata(piece);
    if (isRing(cleaned)) pieces.push_back(std::move(cleaned));
  }
  return pieces;
}

}  // namespace calvian::polygon
