/*
 * Holds one closed ring as linked vertex slots, so that a short stretch of it can be replaced
 * without rebuilding the rest. An edge is known by the slot of its first vertex and is filed under
 * each horizontal band its y range touches, which keeps point tests and box searches local. assign
 * accepts a ring only if it is clean and its signed area is surely negative. For an edit,
 * windowNear picks the stretch, areaAfter works out the new sums or refuses, and splice makes the
 * change with those sums, whose rounding bounds are carried along from edit to edit.
 */
#include "polygon/local_ring.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

constexpr double kErr = kCoarseTol;
constexpr double kUnit = 0x1p-53;  // unit roundoff

// A window holds at most this many edges, and bridges runs of at most kMaxGap edges that do
// not reach the box between two that do.
constexpr std::size_t kMaxWindowEdges = 512;
constexpr std::size_t kMaxGap = 32;
// Coordinates beyond this are left to the whole-ring operations.
constexpr double kLargest = 1e200;

// Two vertical edges running the same way both have infinite slope; their difference is NaN and
// counts as the same slope.
bool sameSlope(double a, double b) {
  const double d = std::fabs(b - a);
  return d <= kErr || std::isnan(d);
}

// Sorted neighbours are identical or further apart than the tolerance (0 and -0 are not
// identical: cleaning would give both one sign).
bool valuesApart(std::vector<double> values) {
  // Written as a negation so that NaN fails too; this has to come before the sort, whose ordering
  // a NaN would break.
  for (double v : values) {
    if (!(std::fabs(v) < kLargest)) return false;
  }
  std::sort(values.begin(), values.end());
  for (std::size_t k = 1; k < values.size(); ++k) {
    const bool same =
        std::bit_cast<std::uint64_t>(values[k]) == std::bit_cast<std::uint64_t>(values[k - 1]);
    if (!same && std::fabs(values[k] - values[k - 1]) <= kErr) return false;
  }
  return true;
}

// The term of an edge in the signed area as sparea sums it.
double term(double x0, double y0, double x1, double y1) {
  // Summed round a ring this gives twice the area, negative when counterclockwise: the unit square
  // from (0, 0) by way of (1, 0) gives 0 + 0 - 2 + 0 = -2.
  return (x1 - x0) * (y1 + y0);
}

}  // namespace

bool ringCleanAsIs(const Contour& c) {
  const std::size_t n = c.size();
  // A closed triangle has 4 vertices, the first one repeated at the end.
  if (n < 4 || !isClosed(c) || !valuesApart(c.x) || !valuesApart(c.y)) return false;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (std::fabs(c.x[k + 1] - c.x[k]) <= kErr && std::fabs(c.y[k + 1] - c.y[k]) <= kErr) {
      return false;
    }
  }
  std::vector<double> m(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) m[k] = (c.y[k + 1] - c.y[k]) / (c.x[k + 1] - c.x[k]);
  // The last and first edges meet at the closing vertex, so they are neighbours as well.
  if (sameSlope(m.front(), m.back())) return false;
  for (std::size_t k = 1; k < m.size(); ++k) {
    if (sameSlope(m[k - 1], m[k])) return false;
  }
  return true;
}

void LocalRing::clear() {
  x_.clear();
  y_.clear();
  next_.clear();
  prev_.clear();
  free_.clear();
  start_ = kNone;
  count_ = 0;
  bands_.clear();
  xs_.clear();
  ys_.clear();
  negativeZeroX_ = negativeZeroY_ = 0;
  total_ = error_ = absolute_ = 0;
  perimeter_ = perimeterError_ = 0;
}

// Returns false with the ring left empty when the input cannot be held, so whatever was held
// before is lost either way.
bool LocalRing::assign(const Contour& ring, double bandHeight) {
  clear();
  if (!(bandHeight > 0) || !std::isfinite(bandHeight) || !ringCleanAsIs(ring)) return false;
  band_ = bandHeight;
  const std::size_t n = ring.size() - 1;
  for (std::size_t k = 0; k < n; ++k) newVertex(ring.x[k], ring.y[k]);
  // clear emptied the list of free slots, so vertex k has just received slot k and the links can
  // be written as plain indices.
  for (std::size_t k = 0; k < n; ++k) {
    next_[k] = static_cast<std::uint32_t>((k + 1) % n);
    prev_[k] = static_cast<std::uint32_t>((k + n - 1) % n);
  }
  start_ = 0;
  count_ = n;
  // Filing reads the far end of an edge through next_, so the links must be complete by now.
  for (std::uint32_t k = 0; k < n; ++k) fileEdge(k);
  // The sum as sparea forms it, with the bound of a sum of n + 1 rounded terms.
  double sum = 0, absolute = 0, length = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = term(ring.x[k], ring.y[k], ring.x[k + 1], ring.y[k + 1]);
    sum += t;
    absolute += std::fabs(t);
    // Lengths are |dx| + |dy|, never below the straight length: an edge of 3 by 4 counts as 7, not
    // 5.
    length += std::fabs(ring.x[k + 1] - ring.x[k]) + std::fabs(ring.y[k + 1] - ring.y[k]);
  }
  perimeter_ = length;
  perimeterError_ = 4 * static_cast<double>(n + 4) * kUnit * length;
  total_ = sum;
  absolute_ = absolute * (1 + 4 * kUnit) + 1e-300;
  error_ = 2 * static_cast<double>(n + 4) * kUnit * absolute_;
  // The sum must stay below zero even after its own error bound and a further allowance for
  // rounding are added. The negated test also turns away NaN.
  if (!(total_ + error_ + 2 * static_cast<double>(n + 5) * kUnit * absolute_ < 0)) {
    clear();
    return false;
  }
  return true;
}

// Takes a freed slot before growing the arrays. The links of a reused slot are stale until the
// caller sets them.
std::uint32_t LocalRing::newVertex(double x, double y) {
  std::uint32_t s;
  if (!free_.empty()) {
    s = free_.back();
    free_.pop_back();
    x_[s] = x;
    y_[s] = y;
  } else {
    s = static_cast<std::uint32_t>(x_.size());
    x_.push_back(x);
    y_.push_back(y);
    next_.push_back(kNone);
    prev_.push_back(kNone);
  }
  // The maps count how many vertices have each value. 0 and -0 share one key, so negative zeros
  // need counters of their own.
  ++xs_[x];
  ++ys_[y];
  if (x == 0 && std::signbit(x)) ++negativeZeroX_;
  if (y == 0 && std::signbit(y)) ++negativeZeroY_;
  return s;
}

Contour LocalRing::contour() const {
  Contour c;
  if (!held()) return c;
  c.x.reserve(count_ + 1);
  c.y.reserve(count_ + 1);
  std::uint32_t s = start_;
  for (std::size_t k = 0; k < count_; ++k, s = next_[s]) appendVertex(c, x_[s], y_[s]);
  appendVertex(c, x_[start_], y_[start_]);
  return c;
}

// The maps are ordered, so the extremes are their first and last keys and no vertex is scanned.
// With no ring held the box is inside out and contains nothing.
RingBox LocalRing::box() const {
  if (!held()) return {INFINITY, -INFINITY, INFINITY, -INFINITY, 0};
  return {xs_.begin()->first, xs_.rbegin()->first, ys_.begin()->first, ys_.rbegin()->first, size()};
}

std::int64_t LocalRing::bandOf(double y) const {
  // floor rather than truncation keeps bands of equal height below zero: with height 2, y = -0.5
  // lies in band -1, not in band 0 with y = 0.5.
  return static_cast<std::int64_t>(std::floor(y / band_));
}

// With bands of height 2, an edge from y = 1 to y = 5 is filed in bands 0, 1 and 2.
void LocalRing::fileEdge(std::uint32_t s) {
  const std::uint32_t j = next_[s];
  const std::int64_t b0 = bandOf(std::min(y_[s], y_[j])), b1 = bandOf(std::max(y_[s], y_[j]));
  for (std::int64_t b = b0; b <= b1; ++b) bands_[b].push_back(s);
}

// Works out the bands again from the present coordinates and links, so it must run before either
// changes. The last entry fills the gap, so the order within a band is not kept.
void LocalRing::unfileEdge(std::uint32_t s) {
  const std::uint32_t j = next_[s];
  const std::int64_t b0 = bandOf(std::min(y_[s], y_[j])), b1 = bandOf(std::max(y_[s], y_[j]));
  for (std::int64_t b = b0; b <= b1; ++b) {
    std::vector<std::uint32_t>& edges = bands_[b];
    auto it = std::find(edges.begin(), edges.end(), s);
    if (it != edges.end()) {
      *it = edges.back();
      edges.pop_back();
    }
  }
}

Side LocalRing::classify(double px, double py) const {
  if (!held() || std::isnan(px) || std::isnan(py)) return Side::Outside;
  const RingBox b = box();
  if (py < b.ylo || py > b.yhi || px < b.xlo || px > b.xhi) return Side::Outside;
  // An edge whose y range includes py is filed in the band of py, and only once there, so this one
  // list is enough for the parity count.
  auto it = bands_.find(bandOf(py));
  if (it == bands_.end()) return Side::Outside;
  bool inside = false;
  for (std::uint32_t s : it->second) {
    const std::uint32_t j = next_[s];
    const EdgeTest t = testEdge(x_[s], y_[s], x_[j], y_[j], px, py);
    if (t == EdgeTest::Boundary) return Side::Boundary;
    if (t == EdgeTest::Crosses) inside = !inside;
  }
  return inside ? Side::Inside : Side::Outside;
}

// Compares boxes, not the edges themselves, so a slanted edge that only passes by may count as
// near, but one that enters the square is not missed.
bool LocalRing::anyEdgeNear(double x, double y, double margin) const {
  const RingBox q{x - margin, x + margin, y - margin, y + margin, 0};
  for (std::int64_t b = bandOf(q.ylo), last = bandOf(q.yhi); b <= last; ++b) {
    auto it = bands_.find(b);
    if (it == bands_.end()) continue;
    for (std::uint32_t s : it->second) {
      if (edgeMeets(s, q)) return true;
    }
  }
  return false;
}

// Gives 1 for inside and 0 for outside, and 0.5 when the point and its eight neighbours at offset
// err disagree or one of them is on the boundary.
double LocalRing::sideValue(double x, double y, double err) const {
  const RingBox b = box();
  if (x + err < b.xlo || x - err > b.xhi || y + err < b.ylo || y - err > b.yhi) return 0.0;
  // With no edge in the square that holds the nine points (their rounding included), they lie
  // on one side together, off the boundary.
  if (!anyEdgeNear(x, y, 2 * err + 4 * kEps * (std::fabs(x) + std::fabs(y) + 1))) {
    return classify(x, y) == Side::Inside ? 1.0 : 0.0;
  }
  const double offsets[3] = {0.0, -err, err};
  bool sawInside = false, sawOutside = false, boundary = false;
  for (double dx : offsets) {
    for (double dy : offsets) {
      const Side s = classify(x + dx, y + dy);
      boundary = boundary || s == Side::Boundary;
      (s == Side::Inside ? sawInside : sawOutside) = true;
    }
  }
  return boundary || (sawInside && sawOutside) ? 0.5 : sawInside ? 1.0 : 0.0;
}

bool LocalRing::near(const std::map<double, std::uint32_t>& values, double v, double err) {
  if (!(std::fabs(v) < kLargest)) return true;
  // The search range is wider than err so that rounding in its limits loses no candidate; the test
  // inside decides.
  for (auto it = values.lower_bound(v - 4 * err); it != values.end() && it->first <= v + 4 * err;
       ++it) {
    if (it->first != v && std::fabs(it->first - v) <= err) return true;
  }
  return false;
}

bool LocalRing::otherZero(const std::map<double, std::uint32_t>& values, std::size_t negative,
                          double v) {
  if (v != 0) return false;
  auto it = values.find(0.0);
  const std::size_t zeros = it == values.end() ? 0 : it->second;
  // The count for key 0 covers both signs. With 3 zeros of which 1 is negative, either sign of v
  // finds its opposite.
  return std::signbit(v) ? zeros > negative : negative > 0;
}

bool LocalRing::edgeMeets(std::uint32_t s, const RingBox& q) const {
  const std::uint32_t j = next_[s];
  return !(std::max(x_[s], x_[j]) < q.xlo || std::min(x_[s], x_[j]) > q.xhi ||
           std::max(y_[s], y_[j]) < q.ylo || std::min(y_[s], y_[j]) > q.yhi);
}

// An empty Window means that no edge is near the box, while nullopt means that the place cannot be
// handled as one short stretch of the ring.
std::optional<LocalRing::Window> LocalRing::windowNear(const RingBox& box, double margin) const {
  const std::optional<std::vector<std::uint32_t>> near = edgesNear(box, margin);
  if (!near) return std::nullopt;
  const std::vector<std::uint32_t>& hits = *near;
  if (hits.empty()) return Window{};
  auto isHit = [&](std::uint32_t s) { return std::binary_search(hits.begin(), hits.end(), s); };

  // Back from one hit to the first of its stretch, then forward to the last, counting the hits.
  const std::uint32_t h0 = hits.front();
  std::uint32_t first = h0, cur = h0;
  std::size_t gap = 0, steps = 0;
  while (true) {
    cur = prev_[cur];
    // Coming back to h0 means the ring was circled without finding a long enough gap.
    if (cur == h0 || ++steps > kMaxWindowEdges) return std::nullopt;
    if (isHit(cur)) {
      first = cur;
      gap = 0;
    } else if (++gap > kMaxGap) {
      break;
    }
  }
  std::uint32_t last = first;
  std::size_t found = 1, edges = 1;
  cur = first;
  gap = 0;
  while (true) {
    cur = next_[cur];
    if (cur == first || ++edges > kMaxWindowEdges) return std::nullopt;
    if (isHit(cur)) {
      last = cur;
      ++found;
      gap = 0;
    } else if (++gap > kMaxGap) {
      break;
    }
  }
  // Hits left over lie on another stretch. In a long, newly assigned ring with hits on edges 10,
  // 12 and 50, the walk stops at 45 after 33 misses, having found 2 of 3.
  if (found != hits.size()) return std::nullopt;

  Window w;
  for (std::uint32_t s = first;; s = next_[s]) {
    w.w.push_back(s);
    if (s == last) break;
  }
  // The end vertex of the last edge belongs to the window too, so it holds one vertex more than
  // edges.
  w.w.push_back(next_[last]);
  // Something of the ring must lie beyond the window.
  if (w.w.back() == w.w.front() || next_[w.w.back()] == w.w.front()) return std::nullopt;
  // Position 0 is passed over: a ring that starts at the window's first vertex is not split within
  // the window.
  for (std::size_t k = 1; k < w.w.size(); ++k) {
    if (w.w[k] == start_) w.start = k;
  }
  return w;
}

// Both ends are included, and to < from gives an empty contour.
Contour LocalRing::coordinates(const Window& window, std::size_t from, std::size_t to) const {
  Contour c;
  if (to >= from) {
    c.x.reserve(to - from + 1);
    c.y.reserve(to - from + 1);
  }
  for (std::size_t k = from; k <= to; ++k) appendVertex(c, x_[window.w[k]], y_[window.w[k]]);
  return c;
}

// Gives the two vertices after the window and the two before it, in ring order. They repeat when
// few lie beyond: two vertices A, B come out as A, B, A, B, and a single one comes out four times.
Contour LocalRing::beyondEnds(const Window& window) const {
  const std::uint32_t first = next_[window.w.back()], last = prev_[window.w.front()];
  const std::uint32_t second = first == last ? first : next_[first];
  const std::uint32_t lastButOne = first == last ? last : prev_[last];
  Contour c;
  c.x.reserve(4);
  c.y.reserve(4);
  for (std::uint32_t s : {first, second, lastButOne, last}) appendVertex(c, x_[s], y_[s]);
  return c;
}

// The new ring runs through head, the untouched part, tail and back to head. Only edges that go or
// come are summed, so the cost depends on the window and its replacement, not on the ring.
std::optional<LocalRing::AreaChange> LocalRing::areaAfter(const Window& window, const Contour& head,
                                                          const Contour& tail) const {
  if (head.empty() || tail.empty()) return std::nullopt;
  const std::uint32_t farFirst = next_[window.w.back()], farLast = prev_[window.w.front()];
  AreaChange a{total_, error_, absolute_, perimeter_, perimeterError_};
  auto add = [&](double x0, double y0, double x1, double y1, bool removed) {
    const double t = term(x0, y0, x1, y1);
    a.total = removed ? a.total - t : a.total + t;
    // Each step adds the rounding of the term itself and that of the updated total, so the bound
    // grows with removals as well.
    a.error += 3 * kUnit * std::fabs(t) + 2 * kUnit * std::fabs(a.total);
    // Removed terms are not taken off, which keeps this an upper bound on the sum of magnitudes.
    if (!removed) a.absolute += std::fabs(t) * (1 + 4 * kUnit);
    const double l = std::fabs(x1 - x0) + std::fabs(y1 - y0);
    a.perimeter = removed ? a.perimeter - l : a.perimeter + l;
    a.perimeterError += 3 * kUnit * l + 2 * kUnit * std::fabs(a.perimeter);
  };
  const std::vector<std::uint32_t>& w = window.w;
  for (std::size_t k = 0; k + 1 < w.size(); ++k) {
    add(x_[w[k]], y_[w[k]], x_[w[k + 1]], y_[w[k + 1]], true);
  }
  add(x_[w.back()], y_[w.back()], x_[farFirst], y_[farFirst], true);
  add(x_[farLast], y_[farLast], x_[w.front()], y_[w.front()], true);
  for (std::size_t k = 0; k + 1 < head.size(); ++k) {
    add(head.x[k], head.y[k], head.x[k + 1], head.y[k + 1], false);
  }
  add(head.x.back(), head.y.back(), x_[farFirst], y_[farFirst], false);
  add(x_[farLast], y_[farLast], tail.x.front(), tail.y.front(), false);
  for (std::size_t k = 0; k + 1 < tail.size(); ++k) {
    add(tail.x[k], tail.y[k], tail.x[k + 1], tail.y[k + 1], false);
  }
  add(tail.x.back(), tail.y.back(), head.x.front(), head.y.front(), false);
  const double n = static_cast<double>(count_ - w.size() + head.size() + tail.size() + 1);
  if (!(a.total + a.error + 2 * (n + 5) * kUnit * a.absolute < 0)) return std::nullopt;
  return a;
}

// The window must have been taken from the ring as it now stands, and area must come from
// areaAfter for the same window, head and tail.
void LocalRing::splice(const Window& window, const Contour& head, const Contour& tail,
                       const AreaChange& area) {
  const std::vector<std::uint32_t>& w = window.w;
  const std::uint32_t farFirst = next_[w.back()], farLast = prev_[w.front()];
  // The edge of the last window vertex leads out of the window and that of farLast leads in, so
  // this covers every edge that touches a removed vertex. It must come before the slots are reused
  // below.
  for (std::uint32_t s : w) unfileEdge(s);
  unfileEdge(farLast);
  for (std::uint32_t s : w) {
    for (auto* values : {&xs_, &ys_}) {
      auto it = values->find(values == &xs_ ? x_[s] : y_[s]);
      // Keys that reach zero are erased because box reads the extremes straight from the maps.
      if (--it->second == 0) values->erase(it);
    }
    if (x_[s] == 0 && std::signbit(x_[s])) --negativeZeroX_;
    if (y_[s] == 0 && std::signbit(y_[s])) --negativeZeroY_;
    free_.push_back(s);
  }
  std::vector<std::uint32_t> h, t;
  for (std::size_t k = 0; k < head.size(); ++k) h.push_back(newVertex(head.x[k], head.y[k]));
  for (std::size_t k = 0; k < tail.size(); ++k) t.push_back(newVertex(tail.x[k], tail.y[k]));
  auto link = [&](std::uint32_t a, std::uint32_t b) {
    next_[a] = b;
    prev_[b] = a;
  };
  for (std::size_t k = 0; k + 1 < h.size(); ++k) link(h[k], h[k + 1]);
  link(h.back(), farFirst);
  link(farLast, t.front());
  for (std::size_t k = 0; k + 1 < t.size(); ++k) link(t[k], t[k + 1]);
  link(t.back(), h.front());
  // Filing waits until all links are set. farLast keeps its slot, but its edge now ends at the
  // tail's first vertex and may cover other bands.
  for (std::uint32_t s : h) fileEdge(s);
  fileEdge(farLast);
  for (std::uint32_t s : t) fileEdge(s);
  count_ = count_ - w.size() + h.size() + t.size();
  start_ = h.front();
  total_ = area.total;
  error_ = area.error;
  absolute_ = area.absolute;
  perimeter_ = area.perimeter;
  perimeterError_ = area.perimeterError;
}

std::optional<std::vector<std::uint32_t>> LocalRing::edgesNear(const RingBox& box,
                                                               double margin) const {
  if (!held() || box.empty()) return std::nullopt;
  const RingBox q{box.xlo - margin, box.xhi + margin, box.ylo - margin, box.yhi + margin, 0};
  const std::int64_t b0 = bandOf(q.ylo), b1 = bandOf(q.yhi);
  // A box reaching over more than 65 bands is refused rather than searched.
  if (b1 - b0 > 64) return std::nullopt;
  std::vector<std::uint32_t> hits;
  for (std::int64_t b = b0; b <= b1; ++b) {
    auto it = bands_.find(b);
    if (it == bands_.end()) continue;
    for (std::uint32_t s : it->second) {
      if (edgeMeets(s, q)) hits.push_back(s);
    }
  }
  // An edge filed in several bands is found several times. windowNear counts the hits and searches
  // them by bisection, so they must be unique and sorted.
  std::sort(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  return hits;
}

bool LocalRing::oddRightCrossings(double px, double py) const {
  auto it = bands_.find(bandOf(py));
  if (it == bands_.end()) return false;
  bool odd = false;
  for (std::uint32_t s : it->second) {
    const std::uint32_t j = next_[s];
    // An end at exactly py counts as below, so a vertex shared by edges 0 to 2 and 2 to 5 gives
    // one crossing at py = 2. Edges whose x range reaches px or lies left of it are not counted.
    if ((y_[s] > py) != (y_[j] > py) && std::min(x_[s], x_[j]) > px) odd = !odd;
  }
  return odd;
}

}  // namespace calvian::polygon
