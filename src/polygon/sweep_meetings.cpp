// Where the edges of the one pass meet: every pair whose boxes overlap, filed in square cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "polygon/crossing_point.h"
#include "polygon/ring_winding.h"
#include "polygon/sweep_pass.h"

namespace calvian::polygon::sweep {
namespace {

// Strictly between the ends of e, for a point on its line.
[[gnu::always_inline]] inline bool within(const Edge& e, double px, double py) {
  if (std::fabs(e.x1 - e.x0) >= std::fabs(e.y1 - e.y0)) {
    return std::min(e.x0, e.x1) < px && px < std::max(e.x0, e.x1);
  }
  return std::min(e.y0, e.y1) < py && py < std::max(e.y0, e.y1);
}

// What the test of plain corners needs of an edge: whether it is level or upright and longer
// than twice the tolerance (kAxisLong), and then its direction from its first end to its second
// (east 0, north 1, west 2, south 3: the opposite direction differs in bit 1).
constexpr std::uint8_t kAxisLong = 4;

std::uint8_t cornerCode(const Edge& e, double tol) {
  if (!(std::fabs(e.x1 - e.x0) + std::fabs(e.y1 - e.y0) > 2 * tol)) return 0;
  if (e.y0 == e.y1) return e.x1 > e.x0 ? kAxisLong | 0 : kAxisLong | 2;
  if (e.x0 == e.x1) return e.y1 > e.y0 ? kAxisLong | 1 : kAxisLong | 3;
  return 0;
}

// Two level or upright edges, each longer than twice the tolerance, that share one end and go on
// from it at a right angle or straight on (not back along each other): neither splits the other
// nor comes near it. Most meetings of edges in parcel maps are such. Told from the nodes of their
// ends without a branch on which ends they share: the direction in which an edge leaves its
// second end is the opposite of its code's.
template <class Filed>
[[gnu::always_inline]] inline bool plainCorner(const Filed& e, const Filed& f) {
  const unsigned de = e.code & 3u, df = f.code & 3u;
  const bool ef = e.v == f.u, fe = e.u == f.v, first = e.u == f.u, second = e.v == f.v;
  return ((ef | fe) & (de != (df ^ 2u))) | ((first | second) & (de != df));
}

}  // namespace

bool SweepPass::near(const Edge& e, const Box& b, double px, double py, int o) const {
  // Outside the widened box, or at one of the edge's ends: not near.
  if (px < b.xlo || px > b.xhi || py < b.ylo || py > b.yhi) return false;
  if ((px == e.x0 && py == e.y0) || (px == e.x1 && py == e.y1)) return false;
  // A level or upright edge (most edges of parcel maps): the widened box told the rest.
  if (e.y0 == e.y1) {
    return o == 0 ? px < std::min(e.x0, e.x1) || px > std::max(e.x0, e.x1)
                  : std::fabs(py - e.y0) < tol_;
  }
  if (e.x0 == e.x1) {
    return o == 0 ? py < std::min(e.y0, e.y1) || py > std::max(e.y0, e.y1)
                  : std::fabs(px - e.x0) < tol_;
  }
  return nearSlanted(e, px, py, o);
}

bool SweepPass::nearSlanted(const Edge& e, double px, double py, int o) const {
  const double dx = e.x1 - e.x0, dy = e.y1 - e.y0;
  // Off the line by more than the tolerance times the sum of the sides, which is no less than
  // the length (with a margin for rounding): not near, without the root and the divisions.
  if (o != 0 && std::fabs((px - e.x0) * dy - (py - e.y0) * dx) >=
                    tol_ * (std::fabs(dx) + std::fabs(dy)) * (1 + 1e-9)) {
    return false;
  }
  const double len = std::sqrt(dx * dx + dy * dy);
  const double along = ((px - e.x0) * dx + (py - e.y0) * dy) / len;
  if (along < -tol_ || along > len + tol_) return false;
  if (o == 0) {
    // On the line: near when just beyond an end.
    return along < 0 || along > len;
  }
  return std::fabs((px - e.x0) * dy - (py - e.y0) * dx) / len < tol_;
}

bool SweepPass::meet(Id i, Id j, const Box& be, const Box& bf) {
  const Edge &e = edges_[i], &f = edges_[j];
  if (e.ring == f.ring) {
    // One edge after the other on a ring, p -> q -> r, not along one line: they meet at q alone,
    // and neither splits the other; one exact side tells both where the far ends lie.
    const Ring& r = rings_[e.ring];
    const Id lo = std::min(i, j), hi = std::max(i, j);
    const bool wraps = lo == r.first && hi == r.first + r.count - 1;
    if (hi == lo + 1 || wraps) {
      const bool eFirst = (i == lo) != wraps;
      const Edge &in = eFirst ? e : f, &out = eFirst ? f : e;
      const Box &bin = eFirst ? be : bf, &bout = eFirst ? bf : be;
      const int o = sideOf(in.x0, in.y0, in.x1, in.y1, out.x1, out.y1);
      if (o != 0) {
        return !(near(in, bin, out.x1, out.y1, o) || near(out, bout, in.x0, in.y0, o)) ||
               decline(SweepDecline::NearContact);
      }
    }
  }
  const int o1 = sideOf(e.x0, e.y0, e.x1, e.y1, f.x0, f.y0);
  const int o2 = sideOf(e.x0, e.y0, e.x1, e.y1, f.x1, f.y1);
  const int o3 = sideOf(f.x0, f.y0, f.x1, f.y1, e.x0, e.y0);
  const int o4 = sideOf(f.x0, f.y0, f.x1, f.y1, e.x1, e.y1);
  if (near(e, be, f.x0, f.y0, o1) || near(e, be, f.x1, f.y1, o2) || near(f, bf, e.x0, e.y0, o3) ||
      near(f, bf, e.x1, e.y1, o4)) {
    return decline(SweepDecline::NearContact);
  }
  if (o1 * o2 < 0 && o3 * o4 < 0) {
    double x = 0, y = 0;
    crossingPoint(e.x0, e.y0, e.x1, e.y1, f.x0, f.y0, f.x1, f.y1, x, y);
    x += 0.0, y += 0.0;
    splits_.push_back({i, x, y});
    splits_.push_back({j, x, y});
    return true;
  }
  if (o1 == 0 && within(e, f.x0, f.y0)) splits_.push_back({i, f.x0, f.y0});
  if (o2 == 0 && within(e, f.x1, f.y1)) splits_.push_back({i, f.x1, f.y1});
  if (o3 == 0 && within(f, e.x0, e.y0)) splits_.push_back({j, e.x0, e.y0});
  if (o4 == 0 && within(f, e.x1, e.y1)) splits_.push_back({j, e.x1, e.y1});
  return true;
}

// Edges whose boxes overlap across x, about, for each edge, below which one sweep across x finds
// the pairs at less cost than the cells.
constexpr double kAlongXPairs = 16;

bool SweepPass::findSplitsAlongX() {
  const std::size_t n = edges_.size();
  auto& filed = swept_;
  roomFor(filed, n);
  filed.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const Edge& e = edges_[k];
    filed[k] = {{std::min(e.x0, e.x1) - tol_, std::max(e.x0, e.x1) + tol_,
                 std::min(e.y0, e.y1) - tol_, std::max(e.y0, e.y1) + tol_},
                static_cast<Id>(k),
                edgeNode_[k],
                edgeNodeTo_[k],
                cornerCode(e, tol_)};
  }
  std::sort(filed.begin(), filed.end(),
            [](const SweptBox& a, const SweptBox& b) { return a.box.xlo < b.box.xlo; });
  for (std::size_t s = 0; s < n; ++s) {
    const SweptBox& fi = filed[s];
    const Box& bi = fi.box;
    for (std::size_t t = s + 1; t < n && filed[t].box.xlo <= bi.xhi; ++t) {
      const SweptBox& fj = filed[t];
      const Box& bj = fj.box;
      if (bi.ylo > bj.yhi || bj.ylo > bi.yhi) continue;
      if ((fi.code & fj.code & kAxisLong) && plainCorner(fi, fj)) {
        continue;
      }
      // Each pair in the order of its edges, as the cells meet them.
      const bool order = fi.edge < fj.edge;
      if (!(order ? meet(fi.edge, fj.edge, bi, bj) : meet(fj.edge, fi.edge, bj, bi))) {
        return false;
      }
    }
  }
  release(swept_);
  return true;
}

bool SweepPass::findSplits() {
  numberVertices();
  double xlo = edges_[0].x0, xhi = xlo, ylo = edges_[0].y0, yhi = ylo, extent = 0, widths = 0;
  for (const Edge& e : edges_) {
    xlo = std::min({xlo, e.x0, e.x1}), xhi = std::max({xhi, e.x0, e.x1});
    ylo = std::min({ylo, e.y0, e.y1}), yhi = std::max({yhi, e.y0, e.y1});
    extent += std::max(std::fabs(e.x1 - e.x0), std::fabs(e.y1 - e.y0));
    widths += std::fabs(e.x1 - e.x0);
  }
  const double n = static_cast<double>(edges_.size());
  // The pairs whose boxes overlap across x, about: when there are few of them for each edge (a
  // few polygons, or polygons in a row), one sweep across x meets them at less cost than the
  // cells would file the edges.
  const PairFinding how = pairFinding();
  if (how == PairFinding::AlongX ||
      (how == PairFinding::Chosen &&
       n * (widths + 2 * tol_ * n) <= kAlongXPairs * n * (xhi - xlo + 2 * tol_))) {
    return findSplitsAlongX();
  }
  // About a third of an edge across, and at most a few edges to a cell where they are dense:
  // long runs of edges along one line (the parcels' sides on one grid) meet few in each cell.
  double cell = std::max(0.35 * extent / n, 0.5 * std::sqrt((xhi - xlo) * (yhi - ylo) / n));
  cell = std::max(cell, 64 * tol_);
  if (!(cell > 0)) cell = 1;
  const double gx = xlo - 2 * tol_, gy = ylo - 2 * tol_;
  const auto columns = static_cast<std::int64_t>((xhi - gx + 2 * tol_) / cell) + 1;
  const auto rows = static_cast<std::int64_t>((yhi - gy + 2 * tol_) / cell) + 1;
  if (columns * rows > 64 * static_cast<std::int64_t>(edges_.size()) + 1024) {
    return decline(SweepDecline::Spread);
  }
  auto cellX = [&](double x) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((x - gx) / cell), 0, columns - 1);
  };
  auto cellY = [&](double y) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((y - gy) / cell), 0, rows - 1);
  };
  auto& boxes = boxes_;
  auto& spans = spans_;
  roomFor(boxes, edges_.size());
  roomFor(spans, edges_.size());
  boxes.resize(edges_.size());
  spans.resize(edges_.size());
  const auto cells = static_cast<std::size_t>(columns * rows);
  std::size_t filed = 0;
  for (std::size_t k = 0; k < edges_.size(); ++k) {
    const Edge& e = edges_[k];
    Box& b = boxes[k];
    b = {std::min(e.x0, e.x1) - tol_, std::max(e.x0, e.x1) + tol_, std::min(e.y0, e.y1) - tol_,
         std::max(e.y0, e.y1) + tol_};
    Span& sp = spans[k];
    sp = {static_cast<std::int32_t>(cellX(b.xlo)), static_cast<std::int32_t>(cellX(b.xhi)),
          static_cast<std::int32_t>(cellY(b.ylo)), static_cast<std::int32_t>(cellY(b.yhi)),
          cornerCode(e, tol_)};
    filed += static_cast<std::size_t>((sp.x1 - sp.x0 + 1) * (sp.y1 - sp.y0 + 1));
  }
  if (filed > 32 * edges_.size() + 4096) return decline(SweepDecline::Spread);
  const auto reach = [&](std::size_t k, auto put) {
    const Span& sp = spans[k];
    for (std::int64_t cy = sp.y0; cy <= sp.y1; ++cy) {
      for (std::int64_t cx = sp.x0; cx <= sp.x1; ++cx) {
        put(static_cast<std::size_t>(cy * columns + cx));
      }
    }
  };
  roomFor(cellStart_, cells + 1);
  roomFor(cellItems_, filed);
  roomFor(fill_, cells);
  fileInBuckets(cells, edges_.size(), reach, cellStart_, cellItems_, fill_);
  // Each cell's boxes side by side, with the cell of their lower-left corners: that of the
  // overlap of two boxes is the larger of theirs in each direction.
  auto& here = here_;
  for (std::int64_t cy = 0; cy < rows; ++cy) {
    for (std::int64_t cx = 0; cx < columns; ++cx) {
      const std::size_t c = static_cast<std::size_t>(cy * columns + cx);
      const Id s0 = cellStart_[c], s1 = cellStart_[c + 1];
      if (s1 - s0 < 2) continue;
      here.clear();
      for (Id s = s0; s < s1; ++s) {
        const Id i = cellItems_[s];
        here.push_back(
            {boxes[i], spans[i].x0, spans[i].y0, i, edgeNode_[i], edgeNodeTo_[i], spans[i].code});
      }
      for (std::size_t s = 0; s < here.size(); ++s) {
        const FiledBox& fi = here[s];
        for (std::size_t t = s + 1; t < here.size(); ++t) {
          const FiledBox& fj = here[t];
          if (std::max(fi.cx, fj.cx) != cx || std::max(fi.cy, fj.cy) != cy) continue;
          const Box &bi = fi.box, &bj = fj.box;
          if (bi.xlo > bj.xhi || bj.xlo > bi.xhi || bi.ylo > bj.yhi || bj.ylo > bi.yhi) continue;
          if ((fi.code & fj.code & kAxisLong) && plainCorner(fi, fj)) {
            continue;
          }
          if (!meet(fi.edge, fj.edge, bi, bj)) return false;
        }
      }
    }
  }
  release(boxes_, spans_, cellStart_, cellItems_, fill_, here_);
  return true;
}
}  // namespace calvian::polygon::sweep
