#include "polygon/set_sweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "polygon/crossing_point.h"
#include "polygon/orientation.h"

namespace calvian::polygon {
namespace {

using Id = std::uint32_t;
constexpr Id kNone = std::numeric_limits<Id>::max();

// The exact side of p from the line a -> b, at once for a level or an upright line (most edges
// of parcel maps), from the exact predicate otherwise.
[[gnu::always_inline]] inline int sideOf(double ax, double ay, double bx, double by, double px,
                                         double py) {
  if (ay == by && ax != bx) {
    const int s = (py > ay) - (py < ay);
    return bx > ax ? s : -s;
  }
  if (ax == bx && ay != by) {
    const int s = (px < ax) - (px > ax);
    return by > ay ? s : -s;
  }
  // At an end of the line (edges that share a vertex): no need of the exact arithmetic.
  if ((px == ax && py == ay) || (px == bx && py == by)) return 0;
  return orientationSign(ax, ay, bx, by, px, py);
}

// An edge of a given ring as given; `weight` is +1 where the region of its set lies on its left
// (an outer ring counter-clockwise, a hole clockwise), -1 otherwise.
struct Edge {
  double x0, y0, x1, y1;
  Id ring;
  std::int8_t set, weight;
};

struct Ring {
  Id first, count;  // its edges
  Id firstNode;     // the node of its first vertex
  Id node;          // a node of it that a living piece reaches (kNone if none)
  std::int8_t set, weight;
  double xlo, xhi, ylo, yhi;
};

struct Split {
  Id edge;
  double x, y;
};

// A piece of one or more edges between two nodes, with the sum of the weights of each set for
// the direction u -> v.
struct Piece {
  Id u, v;
  int w[2];
};

// Files items 0 .. items - 1 in buckets, counting first: reach(k, put) calls put(b) for every
// bucket b that item k goes in. The items of bucket b end up in filed[start[b] .. start[b + 1]).
template <class Reach>
void fileInBuckets(std::size_t buckets, std::size_t items, Reach reach, std::vector<Id>& start,
                   std::vector<Id>& filed, std::vector<Id>& fill) {
  start.assign(buckets + 1, 0);
  for (std::size_t k = 0; k < items; ++k) reach(k, [&](std::size_t b) { ++start[b + 1]; });
  for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  filed.resize(start[buckets]);
  fill.assign(start.begin(), start.end() - 1);
  for (std::size_t k = 0; k < items; ++k) {
    reach(k, [&](std::size_t b) { filed[fill[b]++] = static_cast<Id>(k); });
  }
}

struct Box {
  double xlo, xhi, ylo, yhi;
};

// Boxes filed in square cells about their size, to find those around a point.
class BoxCells {
 public:
  BoxCells() = default;
  explicit BoxCells(const std::vector<Box>& boxes) { build(boxes); }

  // Files the boxes anew, keeping the room of the lists.
  void build(const std::vector<Box>& boxes) {
    start_.clear();
    items_.clear();
    if (boxes.empty()) return;
    double xlo = boxes[0].xlo, xhi = boxes[0].xhi, ylo = boxes[0].ylo, yhi = boxes[0].yhi;
    double extent = 0;
    for (const Box& b : boxes) {
      xlo = std::min(xlo, b.xlo), xhi = std::max(xhi, b.xhi);
      ylo = std::min(ylo, b.ylo), yhi = std::max(yhi, b.yhi);
      extent += std::max(b.xhi - b.xlo, b.yhi - b.ylo);
    }
    const double n = static_cast<double>(boxes.size());
    cell_ = std::max(extent / n, std::sqrt((xhi - xlo) * (yhi - ylo) / (4 * n)));
    if (!(cell_ > 0)) cell_ = 1;
    x0_ = xlo, y0_ = ylo;
    columns_ = static_cast<std::int64_t>((xhi - xlo) / cell_) + 1;
    rows_ = static_cast<std::int64_t>((yhi - ylo) / cell_) + 1;
    const auto cells = static_cast<std::size_t>(columns_ * rows_);
    const auto reach = [&](std::size_t k, auto put) {
      const Box& b = boxes[k];
      for (std::int64_t cy = row(b.ylo); cy <= row(b.yhi); ++cy) {
        for (std::int64_t cx = column(b.xlo); cx <= column(b.xhi); ++cx) {
          put(static_cast<std::size_t>(cy * columns_ + cx));
        }
      }
    };
    fileInBuckets(cells, boxes.size(), reach, start_, items_, fill_);
  }

  // The boxes filed in the cell of a point (a superset of those that hold it).
  std::pair<const Id*, const Id*> at(double x, double y) const {
    if (start_.empty()) return {nullptr, nullptr};
    const auto c = static_cast<std::size_t>(row(y) * columns_ + column(x));
    return {items_.data() + start_[c], items_.data() + start_[c + 1]};
  }

 private:
  double cell_ = 1, x0_ = 0, y0_ = 0;
  std::int64_t columns_ = 1, rows_ = 1;
  std::vector<Id> start_, items_, fill_;

  std::int64_t column(double x) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((x - x0_) / cell_), 0, columns_ - 1);
  }
  std::int64_t row(double y) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>((y - y0_) / cell_), 0, rows_ - 1);
  }
};

// One edge's share in the winding of a ring around a point; true when the point lies on it.
inline bool windingStep(double x0, double y0, double x1, double y1, double px, double py, int& wn) {
  if (std::min(y0, y1) > py || std::max(y0, y1) < py) return false;
  if (std::min(x0, x1) <= px && px <= std::max(x0, x1) && sideOf(x0, y0, x1, y1, px, py) == 0) {
    return true;
  }
  if (y0 <= py) {
    if (y1 > py && sideOf(x0, y0, x1, y1, px, py) > 0) ++wn;
  } else if (y1 <= py && sideOf(x0, y0, x1, y1, px, py) < 0) {
    --wn;
  }
  return false;
}

// The winding of a ring around a point, from its edges (x0, y0) -> (x1, y1); `on` when the point
// lies on the ring. Decided exactly.
template <class EdgeAt>
int windingOf(std::size_t edges, EdgeAt edgeAt, double px, double py, bool& on) {
  int wn = 0;
  for (std::size_t i = 0; i < edges; ++i) {
    double x0, y0, x1, y1;
    edgeAt(i, x0, y0, x1, y1);
    if (windingStep(x0, y0, x1, y1, px, py, wn)) {
      on = true;
      return 0;
    }
  }
  return wn;
}

// The edges of a closed ring filed in horizontal bands, so that the winding around a point looks
// only at the edges that reach its band: for the rings of many vertices.
class RingBands {
 public:
  explicit RingBands(const Contour& c) : ring_(c) {
    const std::size_t n = c.size() - 1;
    double ylo = c.y[0], yhi = c.y[0];
    for (double y : c.y) ylo = std::min(ylo, y), yhi = std::max(yhi, y);
    bands_ = std::max<std::size_t>(1, n / 4);
    y0_ = ylo;
    height_ = (yhi - ylo) / static_cast<double>(bands_);
    if (!(height_ > 0)) height_ = 1;
    const auto reach = [&](std::size_t i, auto put) {
      const std::size_t b1 = band(std::max(c.y[i], c.y[i + 1]));
      for (std::size_t b = band(std::min(c.y[i], c.y[i + 1])); b <= b1; ++b) put(b);
    };
    std::vector<Id> fill;
    fileInBuckets(bands_, n, reach, start_, items_, fill);
  }

  int windingAt(double px, double py, bool& on) const {
    const std::size_t b = band(py);
    int wn = 0;
    for (Id k = start_[b]; k < start_[b + 1]; ++k) {
      const Id i = items_[k];
      if (windingStep(ring_.x[i], ring_.y[i], ring_.x[i + 1], ring_.y[i + 1], px, py, wn)) {
        on = true;
        return 0;
      }
    }
    return wn;
  }

 private:
  const Contour& ring_;
  std::size_t bands_ = 1;
  double y0_ = 0, height_ = 1;
  std::vector<Id> start_, items_;

  std::size_t band(double y) const {
    const double b = std::floor((y - y0_) / height_);
    if (!(b > 0)) return 0;
    return std::min(bands_ - 1, static_cast<std::size_t>(b));
  }
};

// Which side of the x axis a direction lies on: 0 for angles in [0, pi), 1 for [pi, 2 pi).
int halfOf(double ox, double oy, double x, double y) {
  return (y > oy || (y == oy && x > ox)) ? 0 : 1;
}

// The exact turn of a ring at its lowest-leftmost vertex, or its floating area where that
// vertex lies on a straight run.
bool counterClockwise(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  std::size_t m = 0;
  for (std::size_t i = 1; i < n; ++i) {
    if (x[i] < x[m] || (x[i] == x[m] && y[i] < y[m])) m = i;
  }
  const std::size_t prev = m == 0 ? n - 1 : m - 1, next = m + 1 == n ? 0 : m + 1;
  const int turn = sideOf(x[prev], y[prev], x[m], y[m], x[next], y[next]);
  if (turn != 0) return turn > 0;
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = i + 1 == n ? 0 : i + 1;
    s += (x[i] - x[0]) * (y[j] - y[0]) - (x[j] - x[0]) * (y[i] - y[0]);
  }
  return s > 0;
}

class Sweep {
 public:
  // Takes a new operation. The lists of the last keep their room: most calls come one after the
  // other on sets of a like size, and fresh memory costs more than the work on it.
  void reset(BooleanOp op, double tol, double ox, double oy) {
    op_ = op;
    tol_ = tol;
    ox_ = ox;
    oy_ = oy;
    edges_.clear();
    rings_.clear();
    splits_.clear();
    nx_.clear();
    ny_.clear();
    pieces_.clear();
    faceFirst_.clear();
  }

  // Whether the lists hold room for more edges than are worth keeping between calls.
  bool large() const { return edges_.capacity() > (std::size_t{1} << 18); }

  SweepOutcome run(const PolygonSet& a, const PolygonSet& b) {
    declined_ = SweepDecline::None;
    if (!readSet(a, 0) || !readSet(b, 1)) return {std::nullopt, declined_};
    if (edges_.empty()) return {PolygonSet{}, SweepDecline::None};
    if (!findSplits() || !buildPieces() || !buildAdjacency()) return {std::nullopt, declined_};
    traceFaces();
    if (!windFaces()) return {std::nullopt, declined_};
    std::optional<PolygonSet> result = linkResult();
    return {std::move(result), result ? SweepDecline::None : declined_};
  }

 private:
  BooleanOp op_ = BooleanOp::Intersection;
  double tol_ = 0, ox_ = 0, oy_ = 0;
  SweepDecline declined_ = SweepDecline::None;
  std::vector<Edge> edges_;
  std::vector<Ring> rings_;
  std::vector<Split> splits_;
  std::vector<Id> edgeNode_;  // the node of each edge's first vertex
  // Nodes: coordinates, and a table of their hashes.
  std::vector<double> nx_, ny_;
  std::vector<Id> table_;
  std::uint64_t mask_ = 0;
  std::vector<Piece> pieces_;
  std::vector<char> alive_;
  // Half-edge 2p runs u -> v of piece p, 2p + 1 back. Around each node its half-edges in
  // counter-clockwise order: adj_[start_[n] .. start_[n] + degree_[n]).
  std::vector<Id> start_, degree_, adj_, pos_;
  std::vector<Id> next_;  // the next half-edge of the face on the left
  std::vector<Id> face_;
  std::vector<Id> faceFirst_;
  std::vector<int> wind_[2];
  // Scratch for the grids and the steps.
  std::vector<Id> cellStart_, cellItems_, fill_, splitStart_, part_, queue_, partOfFace_;
  std::vector<Box> boxes_;
  // The cells an edge's widened box reaches, and a box filed in a cell with its lower-left cell.
  struct Span {
    std::int32_t x0, x1, y0, y1;
  };
  struct FiledBox {
    Box box;
    std::int32_t cx, cy;
    Id edge;
  };
  std::vector<Span> spans_;
  std::vector<FiledBox> here_;
  std::vector<Split> sortedSplits_;
  std::vector<char> kept_, used_;
  std::vector<Id> loop_;
  BoxCells ringCells_;

  // ---- input -------------------------------------------------------------------------------

  // Notes why the pass gives up; false, for the step to return.
  bool decline(SweepDecline why) {
    declined_ = why;
    return false;
  }

  bool readSet(const PolygonSet& set, int s) {
    std::size_t vertices = 0;
    for (const Contour& p : set) vertices += p.size();
    edges_.reserve(edges_.size() + vertices);
    std::vector<double> x, y;
    for (const Contour& p : set) {
      int ringInPolygon = 0;
      std::size_t k = 0;
      while (k <= p.size()) {
        x.clear();
        y.clear();
        for (; k < p.size() && !std::isnan(p.x[k]); ++k) {
          const double px = (p.x[k] - ox_) + 0.0, py = (p.y[k] - oy_) + 0.0;
          if (!std::isfinite(px) || !std::isfinite(py)) return decline(SweepDecline::NotFinite);
          if (!x.empty() && x.back() == px && y.back() == py) continue;
          x.push_back(px);
          y.push_back(py);
        }
        ++k;  // past the NaN, or the end
        while (x.size() > 1 && x.back() == x.front() && y.back() == y.front()) {
          x.pop_back();
          y.pop_back();
        }
        const bool outer = ringInPolygon++ == 0;
        if (x.size() < 3) {
          if (outer) break;  // no polygon: its holes go with it
          continue;
        }
        addRing(x, y, s, outer == counterClockwise(x, y) ? 1 : -1);
      }
    }
    return true;
  }

  void addRing(const std::vector<double>& x, const std::vector<double>& y, int s, int weight) {
    Ring r{static_cast<Id>(edges_.size()),
           static_cast<Id>(x.size()),
           kNone,
           kNone,
           static_cast<std::int8_t>(s),
           static_cast<std::int8_t>(weight),
           x[0],
           x[0],
           y[0],
           y[0]};
    const Id ring = static_cast<Id>(rings_.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      const std::size_t j = i + 1 == x.size() ? 0 : i + 1;
      edges_.push_back({x[i], y[i], x[j], y[j], ring, static_cast<std::int8_t>(s),
                        static_cast<std::int8_t>(weight)});
      r.xlo = std::min(r.xlo, x[i]), r.xhi = std::max(r.xhi, x[i]);
      r.ylo = std::min(r.ylo, y[i]), r.yhi = std::max(r.yhi, y[i]);
    }
    rings_.push_back(r);
  }

  // ---- meetings of edges -------------------------------------------------------------------

  // Whether p lies nearer than the tolerance to segment e without lying on it exactly (o is the
  // exact side of p, b the edge's box widened by the tolerance).
  bool near(const Edge& e, const Box& b, double px, double py, int o) const {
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

  bool nearSlanted(const Edge& e, double px, double py, int o) const {
    const double dx = e.x1 - e.x0, dy = e.y1 - e.y0;
    const double len = std::sqrt(dx * dx + dy * dy);
    const double along = ((px - e.x0) * dx + (py - e.y0) * dy) / len;
    if (along < -tol_ || along > len + tol_) return false;
    if (o == 0) {
      // On the line: near when just beyond an end.
      return along < 0 || along > len;
    }
    return std::fabs((px - e.x0) * dy - (py - e.y0) * dx) / len < tol_;
  }

  // Strictly between the ends of e, for a point on its line.
  [[gnu::always_inline]] static bool within(const Edge& e, double px, double py) {
    if (std::fabs(e.x1 - e.x0) >= std::fabs(e.y1 - e.y0)) {
      return std::min(e.x0, e.x1) < px && px < std::max(e.x0, e.x1);
    }
    return std::min(e.y0, e.y1) < py && py < std::max(e.y0, e.y1);
  }

  // The meeting of two edges; false when they come near without meeting exactly.
  bool meet(Id i, Id j, const Box& be, const Box& bf) {
    const Edge &e = edges_[i], &f = edges_[j];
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

  // Edges filed in square cells by their boxes (widened by the tolerance); every pair of edges
  // whose boxes overlap is met once, in the cell of the lower-left corner of the overlap.
  bool findSplits() {
    double xlo = edges_[0].x0, xhi = xlo, ylo = edges_[0].y0, yhi = ylo, extent = 0;
    for (const Edge& e : edges_) {
      xlo = std::min({xlo, e.x0, e.x1}), xhi = std::max({xhi, e.x0, e.x1});
      ylo = std::min({ylo, e.y0, e.y1}), yhi = std::max({yhi, e.y0, e.y1});
      extent += std::max(std::fabs(e.x1 - e.x0), std::fabs(e.y1 - e.y0));
    }
    const double n = static_cast<double>(edges_.size());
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
    std::vector<Box>& boxes = boxes_;
    std::vector<Span>& spans = spans_;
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
            static_cast<std::int32_t>(cellY(b.ylo)), static_cast<std::int32_t>(cellY(b.yhi))};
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
    fileInBuckets(cells, edges_.size(), reach, cellStart_, cellItems_, fill_);
    // Each cell's boxes side by side, with the cell of their lower-left corners: that of the
    // overlap of two boxes is the larger of theirs in each direction.
    std::vector<FiledBox>& here = here_;
    for (std::int64_t cy = 0; cy < rows; ++cy) {
      for (std::int64_t cx = 0; cx < columns; ++cx) {
        const std::size_t c = static_cast<std::size_t>(cy * columns + cx);
        const Id s0 = cellStart_[c], s1 = cellStart_[c + 1];
        if (s1 - s0 < 2) continue;
        here.clear();
        for (Id s = s0; s < s1; ++s) {
          const Id i = cellItems_[s];
          here.push_back({boxes[i], spans[i].x0, spans[i].y0, i});
        }
        for (std::size_t s = 0; s < here.size(); ++s) {
          const FiledBox& fi = here[s];
          for (std::size_t t = s + 1; t < here.size(); ++t) {
            const FiledBox& fj = here[t];
            if (std::max(fi.cx, fj.cx) != cx || std::max(fi.cy, fj.cy) != cy) continue;
            const Box &bi = fi.box, &bj = fj.box;
            if (bi.xlo > bj.xhi || bj.xlo > bi.xhi || bi.ylo > bj.yhi || bj.ylo > bi.yhi) continue;
            if (!meet(fi.edge, fj.edge, bi, bj)) return false;
          }
        }
      }
    }
    return true;
  }

  // ---- nodes and pieces --------------------------------------------------------------------

  static std::uint64_t hashOf(double x, double y) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    // Coordinates on a grid share their low bits: everything is mixed into every bit.
    std::uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    return h ^ (h >> 33);
  }

  Id nodeAt(double x, double y) {
    std::uint64_t k = hashOf(x, y) & mask_;
    while (true) {
      const Id n = table_[k];
      if (n == kNone) {
        const Id id = static_cast<Id>(nx_.size());
        table_[k] = id;
        nx_.push_back(x);
        ny_.push_back(y);
        return id;
      }
      if (nx_[n] == x && ny_[n] == y) return n;
      k = (k + 1) & mask_;
    }
  }

  void addPiece(Id u, Id v, const Edge& e) {
    if (u == v) return;
    Piece p{u, v, {0, 0}};
    p.w[e.set] = e.weight;
    pieces_.push_back(p);
  }

  bool buildPieces() {
    const std::size_t points = edges_.size() + splits_.size();
    std::size_t size = 16;
    while (size < 2 * points) size *= 2;
    table_.assign(size, kNone);
    mask_ = size - 1;
    nx_.reserve(points);
    ny_.reserve(points);
    // The splits of each edge together, in order along it.
    std::vector<Id>& splitStart = splitStart_;
    splitStart.assign(edges_.size() + 1, 0);
    for (const Split& s : splits_) ++splitStart[s.edge + 1];
    for (std::size_t k = 0; k < edges_.size(); ++k) splitStart[k + 1] += splitStart[k];
    std::vector<Split>& sorted = sortedSplits_;
    sorted.resize(splits_.size());
    {
      std::vector<Id>& fill = fill_;
      fill.assign(splitStart.begin(), splitStart.end() - 1);
      for (const Split& s : splits_) sorted[fill[s.edge]++] = s;
    }
    pieces_.reserve(edges_.size() + splits_.size());
    edgeNode_.assign(edges_.size(), kNone);
    for (Ring& r : rings_) {
      const Id firstNode = nodeAt(edges_[r.first].x0, edges_[r.first].y0);
      r.firstNode = firstNode;
      Id from = firstNode;
      for (Id k = r.first; k < r.first + r.count; ++k) {
        const Edge& e = edges_[k];
        edgeNode_[k] = from;
        const Id to = k + 1 == r.first + r.count ? firstNode : nodeAt(e.x1, e.y1);
        const Id s0 = splitStart[k], s1 = splitStart[k + 1];
        if (s0 == s1) {
          addPiece(from, to, e);
          from = to;
          continue;
        }
        const bool byX = std::fabs(e.x1 - e.x0) >= std::fabs(e.y1 - e.y0);
        const bool up = byX ? e.x1 > e.x0 : e.y1 > e.y0;
        std::sort(sorted.begin() + s0, sorted.begin() + s1, [&](const Split& p, const Split& q) {
          const double a = byX ? p.x : p.y, b = byX ? q.x : q.y;
          return up ? a < b : a > b;
        });
        double px = e.x0, py = e.y0;
        Id at = from;
        for (Id s = s0; s < s1; ++s) {
          const Split& sp = sorted[s];
          if (sp.x == px && sp.y == py) continue;
          if (std::fabs(sp.x - px) <= tol_ && std::fabs(sp.y - py) <= tol_) {
            return decline(SweepDecline::NearContact);
          }
          const Id next = nodeAt(sp.x, sp.y);
          addPiece(at, next, e);
          at = next, px = sp.x, py = sp.y;
        }
        if (std::fabs(e.x1 - px) <= tol_ && std::fabs(e.y1 - py) <= tol_) {
          return decline(SweepDecline::NearContact);
        }
        addPiece(at, to, e);
        from = to;
      }
    }
    return true;
  }

  // ---- the arrangement ---------------------------------------------------------------------

  Id other(Id h) const {
    const Piece& p = pieces_[h >> 1];
    return (h & 1) ? p.u : p.v;
  }

  bool buildAdjacency() {
    const std::size_t nodes = nx_.size();
    start_.assign(nodes + 1, 0);
    for (const Piece& p : pieces_) ++start_[p.u + 1], ++start_[p.v + 1];
    for (std::size_t k = 0; k < nodes; ++k) start_[k + 1] += start_[k];
    adj_.resize(2 * pieces_.size());
    degree_.assign(nodes, 0);
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
      const Piece& q = pieces_[p];
      adj_[start_[q.u] + degree_[q.u]++] = static_cast<Id>(2 * p);
      adj_[start_[q.v] + degree_[q.v]++] = static_cast<Id>(2 * p + 1);
    }
    alive_.assign(pieces_.size(), 1);
    // Pieces between the same two nodes are one: their weights add up, in the direction of the
    // first. A piece whose weights cancel (between two polygons of one set) bounds nothing, but
    // stays: it joins what meets at its ends, so that a point of one part of the arrangement never
    // lies on a ring of another.
    for (Id n = 0; n < nodes; ++n) {
      if (degree_[n] <= 2 &&
          !(degree_[n] == 2 && other(adj_[start_[n]]) == other(adj_[start_[n] + 1]))) {
        continue;
      }
      Id* list = adj_.data() + start_[n];
      std::sort(list, list + degree_[n], [&](Id a, Id b) { return other(a) < other(b); });
      for (Id k = 0; k < degree_[n];) {
        Id e = k + 1;
        const Id to = other(list[k]);
        while (e < degree_[n] && other(list[e]) == to) ++e;
        if (e - k > 1 && n < to) {
          Piece& keep = pieces_[list[k] >> 1];
          const int sign = (list[k] & 1) ? -1 : 1;  // the kept piece's direction from n
          for (Id m = k + 1; m < e; ++m) {
            const Piece& q = pieces_[list[m] >> 1];
            const int s = ((list[m] & 1) ? -1 : 1) * sign;
            keep.w[0] += s * q.w[0], keep.w[1] += s * q.w[1];
            alive_[list[m] >> 1] = 0;
          }
        }
        k = e;
      }
    }
    // Around each node the living half-edges in counter-clockwise order from the east.
    pos_.assign(adj_.size(), kNone);
    bool fine = true;
    for (Id n = 0; n < nodes; ++n) {
      Id* list = adj_.data() + start_[n];
      Id d = 0;
      for (Id k = 0; k < degree_[n]; ++k) {
        if (alive_[list[k] >> 1]) list[d++] = list[k];
      }
      degree_[n] = d;
      if (d > 2) {
        const double ox = nx_[n], oy = ny_[n];
        std::sort(list, list + d, [&](Id a, Id b) {
          const Id ta = other(a), tb = other(b);
          const int ha = halfOf(ox, oy, nx_[ta], ny_[ta]), hb = halfOf(ox, oy, nx_[tb], ny_[tb]);
          if (ha != hb) return ha < hb;
          return sideOf(ox, oy, nx_[ta], ny_[ta], nx_[tb], ny_[tb]) > 0;
        });
        for (Id k = 0; k < d; ++k) {
          const Id ta = other(list[k]), tb = other(list[k + 1 == d ? 0 : k + 1]);
          if (halfOf(ox, oy, nx_[ta], ny_[ta]) == halfOf(ox, oy, nx_[tb], ny_[tb]) &&
              sideOf(ox, oy, nx_[ta], ny_[ta], nx_[tb], ny_[tb]) == 0) {
            fine = false;  // two pieces along one another that do not share their ends
          }
        }
      }
      for (Id k = 0; k < d; ++k) pos_[list[k]] = k;
    }
    return fine || decline(SweepDecline::Inconsistent);
  }

  // The next half-edge of the face on the left of h.
  Id next(Id h) const { return next_[h]; }

  void traceFaces() {
    next_.assign(adj_.size(), kNone);
    for (Id h = 0; h < adj_.size(); ++h) {
      if (!alive_[h >> 1]) continue;
      const Id v = other(h), k = pos_[h ^ 1u];
      next_[h] = adj_[start_[v] + (k == 0 ? degree_[v] : k) - 1];
    }
    face_.assign(adj_.size(), kNone);
    for (Id h = 0; h < adj_.size(); ++h) {
      if (!alive_[h >> 1] || face_[h] != kNone) continue;
      const Id f = static_cast<Id>(faceFirst_.size());
      faceFirst_.push_back(h);
      for (Id g = h; face_[g] == kNone; g = next(g)) face_[g] = f;
    }
  }

  // Every face's count of the polygons of each set covering it: from the face around each
  // connected part of the arrangement (what the rings of other parts give at its lowest-leftmost
  // node) across the pieces.
  bool windFaces() {
    const std::size_t faces = faceFirst_.size();
    wind_[0].assign(faces, kUnset);
    wind_[1].assign(faces, kUnset);
    std::vector<Id>& part = part_;
    std::vector<Id>& queue = queue_;
    std::vector<Id>& partOfFace = partOfFace_;
    part.assign(nx_.size(), kNone);
    partOfFace.assign(faces, kNone);
    std::vector<Box>& ringBoxes = boxes_;
    ringBoxes.clear();
    ringBoxes.reserve(rings_.size());
    for (Ring& r : rings_) {
      ringBoxes.push_back({r.xlo, r.xhi, r.ylo, r.yhi});
      // A node of the ring that some living piece reaches, to tell its part by.
      r.node = kNone;
      for (Id k = r.first; k < r.first + r.count && r.node == kNone; ++k) {
        if (degree_[edgeNode_[k]] > 0) r.node = edgeNode_[k];
      }
    }
    ringCells_.build(ringBoxes);
    const BoxCells& ringCells = ringCells_;
    Id parts = 0;
    for (Id f0 = 0; f0 < faces; ++f0) {
      if (partOfFace[f0] != kNone) continue;
      // The faces of this part, and its lowest-leftmost node.
      const Id id = parts++;
      queue.assign(1, f0);
      partOfFace[f0] = id;
      Id lowest = kNone;
      for (std::size_t q = 0; q < queue.size(); ++q) {
        const Id f = queue[q];
        Id h = faceFirst_[f];
        do {
          const Id n = other(h ^ 1u);
          part[n] = id;
          if (lowest == kNone || nx_[n] < nx_[lowest] ||
              (nx_[n] == nx_[lowest] && ny_[n] < ny_[lowest])) {
            lowest = n;
          }
          const Id g = face_[h ^ 1u];
          if (partOfFace[g] == kNone) {
            partOfFace[g] = id;
            queue.push_back(g);
          }
          h = next(h);
        } while (h != faceFirst_[f]);
      }
      // The face west of the lowest-leftmost node: left of its last half-edge in the upper half.
      // (Lists of two are in no order: the later of the two is taken by comparing them.)
      const Id* list = adj_.data() + start_[lowest];
      const double ox = nx_[lowest], oy = ny_[lowest];
      auto later = [&](Id a, Id b) {  // whether b comes after a, the upper half first
        const Id ta = other(a), tb = other(b);
        const int ha = halfOf(ox, oy, nx_[ta], ny_[ta]), hb = halfOf(ox, oy, nx_[tb], ny_[tb]);
        if (ha != hb) return hb < ha;
        return sideOf(ox, oy, nx_[ta], ny_[ta], nx_[tb], ny_[tb]) > 0;
      };
      Id west = list[0];
      for (Id k = 1; k < degree_[lowest]; ++k) {
        if (later(west, list[k])) west = list[k];
      }
      int w[2] = {0, 0};
      if (!windAround(ringCells, nx_[lowest], ny_[lowest], id, part, w)) return false;
      const Id outer = face_[west];
      wind_[0][outer] = w[0], wind_[1][outer] = w[1];
      // Across the pieces from there.
      queue.assign(1, outer);
      for (std::size_t q = 0; q < queue.size(); ++q) {
        const Id f = queue[q];
        Id h = faceFirst_[f];
        do {
          const Piece& p = pieces_[h >> 1];
          const int s = (h & 1) ? -1 : 1;
          // From the face on the left of h to the one on its right, the weights of h go off.
          const Id g = face_[h ^ 1u];
          const int a = wind_[0][f] - s * p.w[0], b = wind_[1][f] - s * p.w[1];
          if (wind_[0][g] == kUnset) {
            if (a < 0 || a > 1 || b < 0 || b > 1) return decline(SweepDecline::Overlapping);
            wind_[0][g] = a, wind_[1][g] = b;
            queue.push_back(g);
          } else if (wind_[0][g] != a || wind_[1][g] != b) {
            return decline(SweepDecline::Inconsistent);
          }
          h = next(h);
        } while (h != faceFirst_[f]);
      }
    }
    return true;
  }

  static constexpr int kUnset = std::numeric_limits<int>::min();

  // The count of each set's polygons around a point of part `id` from the rings of other parts.
  bool windAround(const BoxCells& ringCells, double px, double py, Id id,
                  const std::vector<Id>& part, int w[2]) {
    const auto [first, last] = ringCells.at(px, py);
    for (const Id* it = first; it != last; ++it) {
      const Ring& r = rings_[*it];
      if (r.node != kNone && part[r.node] == id) continue;
      if (px < r.xlo || px > r.xhi || py < r.ylo || py > r.yhi) continue;
      bool on = false;
      const auto edgeAt = [&](std::size_t i, double& x0, double& y0, double& x1, double& y1) {
        const Edge& e = edges_[r.first + i];
        x0 = e.x0, y0 = e.y0, x1 = e.x1, y1 = e.y1;
      };
      const int wn = windingOf(r.count, edgeAt, px, py, on);
      if (on) return decline(SweepDecline::Inconsistent);
      w[r.set] += r.weight * wn;
    }
    if (w[0] < 0 || w[0] > 1 || w[1] < 0 || w[1] > 1) return decline(SweepDecline::Overlapping);
    return true;
  }

  // ---- the result --------------------------------------------------------------------------

  bool inside(Id f) const {
    const bool a = wind_[0][f] > 0, b = wind_[1][f] > 0;
    switch (op_) {
      case BooleanOp::Intersection:
        return a && b;
      case BooleanOp::Union:
        return a || b;
      case BooleanOp::Subtraction:
        return a && !b;
      case BooleanOp::ExclusiveOr:
        return a != b;
    }
    return false;
  }

  std::optional<PolygonSet> linkResult() {
    std::vector<char>& kept = kept_;
    kept.assign(adj_.size(), 0);
    for (Id h = 0; h < adj_.size(); ++h) {
      if (alive_[h >> 1] && inside(face_[h]) && !inside(face_[h ^ 1u])) kept[h] = 1;
    }
    // The result's rings: from each kept half-edge on to the first kept one clockwise from its
    // way back, split where a ring comes back to a node it passed.
    std::vector<Id>& stackAt = part_;
    std::vector<Id>& path = queue_;
    stackAt.assign(nx_.size(), kNone);
    path.clear();
    std::vector<Contour> outers, holes;
    std::vector<char>& used = used_;
    used.assign(adj_.size(), 0);
    for (Id h0 = 0; h0 < adj_.size(); ++h0) {
      if (!kept[h0] || used[h0]) continue;
      path.clear();
      Id h = h0;
      while (!used[h]) {
        used[h] = 1;
        const Id n = other(h ^ 1u);
        if (stackAt[n] != kNone) {
          emitLoop(path, stackAt[n], stackAt, outers, holes);
        }
        stackAt[n] = static_cast<Id>(path.size());
        path.push_back(n);
        const Id v = other(h), d = degree_[v];
        const Id* around = adj_.data() + start_[v];
        Id g = kNone;
        for (Id j = 1, k = pos_[h ^ 1u]; j <= d; ++j) {
          k = k == 0 ? d - 1 : k - 1;
          if (kept[around[k]]) {
            g = around[k];
            break;
          }
        }
        if (g == kNone) {
          decline(SweepDecline::Inconsistent);
          return std::nullopt;
        }
        h = g;
      }
      if (h != h0) {
        decline(SweepDecline::Inconsistent);
        return std::nullopt;
      }
      emitLoop(path, 0, stackAt, outers, holes);
    }
    std::optional<PolygonSet> result = assemble(std::move(outers), std::move(holes));
    if (!result) decline(SweepDecline::Inconsistent);
    return result;
  }

  // Takes the nodes path[from ..] off the path as one closed ring, without the vertices on a
  // straight run.
  void emitLoop(std::vector<Id>& path, Id from, std::vector<Id>& stackAt,
                std::vector<Contour>& outers, std::vector<Contour>& holes) {
    std::vector<Id>& loop = loop_;
    loop.clear();
    for (std::size_t k = from; k < path.size(); ++k) {
      const Id n = path[k];
      stackAt[n] = kNone;
      while (loop.size() >= 2 && sideOf(nx_[loop[loop.size() - 2]], ny_[loop[loop.size() - 2]],
                                        nx_[loop.back()], ny_[loop.back()], nx_[n], ny_[n]) == 0) {
        loop.pop_back();
      }
      loop.push_back(n);
    }
    path.resize(from);
    // Straight runs across the start.
    std::size_t b = 0;
    for (bool again = true; again && loop.size() - b >= 3;) {
      again = false;
      const std::size_t m = loop.size();
      if (sideOf(nx_[loop[m - 2]], ny_[loop[m - 2]], nx_[loop[m - 1]], ny_[loop[m - 1]],
                 nx_[loop[b]], ny_[loop[b]]) == 0) {
        loop.pop_back();
        again = true;
      } else if (sideOf(nx_[loop[m - 1]], ny_[loop[m - 1]], nx_[loop[b]], ny_[loop[b]],
                        nx_[loop[b + 1]], ny_[loop[b + 1]]) == 0) {
        ++b;
        again = true;
      }
    }
    if (loop.size() - b < 3) return;
    Contour ring;
    ring.x.reserve(loop.size() - b + 1);
    ring.y.reserve(loop.size() - b + 1);
    for (std::size_t k = b; k < loop.size(); ++k) appendVertex(ring, nx_[loop[k]], ny_[loop[k]]);
    std::vector<double>& x = ring.x;
    std::vector<double>& y = ring.y;
    const bool ccw = counterClockwise(x, y);
    appendVertex(ring, x.front(), y.front());
    (ccw ? outers : holes).push_back(std::move(ring));
  }

  // Each hole with the smallest outer ring around it; none when a hole has every vertex on an
  // outer ring that might hold it.
  static std::optional<PolygonSet> assemble(std::vector<Contour> outers,
                                            std::vector<Contour> holes) {
    std::vector<ContourList> holesOf(outers.size());
    if (!holes.empty()) {
      std::vector<double> area(outers.size());
      std::vector<Box> boxes(outers.size());
      for (std::size_t o = 0; o < outers.size(); ++o) {
        const Contour& c = outers[o];
        double s = 0;
        Box b{c.x[0], c.x[0], c.y[0], c.y[0]};
        for (std::size_t i = 0; i + 1 < c.size(); ++i) {
          s +=
              (c.x[i] - c.x[0]) * (c.y[i + 1] - c.y[0]) - (c.x[i + 1] - c.x[0]) * (c.y[i] - c.y[0]);
          b.xlo = std::min(b.xlo, c.x[i]), b.xhi = std::max(b.xhi, c.x[i]);
          b.ylo = std::min(b.ylo, c.y[i]), b.yhi = std::max(b.yhi, c.y[i]);
        }
        area[o] = s;
        boxes[o] = b;
      }
      const BoxCells cells(boxes);
      // Outer rings of many vertices get their edges filed in bands when a hole first asks.
      constexpr std::size_t kBandsFrom = 64;
      std::vector<std::unique_ptr<RingBands>> bands(outers.size());
      for (Contour& hole : holes) {
        std::size_t best = outers.size();
        bool decided = false;
        for (std::size_t v = 0; v + 1 < hole.size() && !decided; ++v) {
          const double px = hole.x[v], py = hole.y[v];
          decided = true;
          best = outers.size();
          const auto [first, last] = cells.at(px, py);
          for (const Id* it = first; it != last; ++it) {
            const Box& b = boxes[*it];
            if (px < b.xlo || px > b.xhi || py < b.ylo || py > b.yhi) continue;
            const Contour& c = outers[*it];
            bool on = false;
            int wn = 0;
            if (c.size() > kBandsFrom) {
              if (!bands[*it]) bands[*it] = std::make_unique<RingBands>(c);
              wn = bands[*it]->windingAt(px, py, on);
            } else {
              const auto edgeAt = [&](std::size_t i, double& x0, double& y0, double& x1,
                                      double& y1) {
                x0 = c.x[i], y0 = c.y[i], x1 = c.x[i + 1], y1 = c.y[i + 1];
              };
              wn = windingOf(c.size() - 1, edgeAt, px, py, on);
            }
            if (on) {
              decided = false;
              break;
            }
            if (wn != 0 && (best == outers.size() || area[*it] < area[best])) best = *it;
          }
        }
        if (!decided || best == outers.size()) return std::nullopt;
        holesOf[best].push_back(std::move(hole));
      }
    }
    PolygonSet out;
    out.reserve(outers.size());
    for (std::size_t o = 0; o < outers.size(); ++o) {
      out.push_back(withHolesOf(std::move(outers[o]), holesOf[o]));
    }
    return out;
  }

  static Contour withHolesOf(Contour outer, const ContourList& holes) {
    for (const Contour& h : holes) {
      appendVertex(outer, std::nan(""), std::nan(""));
      appendRange(outer, h, 0, h.size());
    }
    return outer;
  }
};

}  // namespace

SweepOutcome sweepOperation(BooleanOp op, const PolygonSet& a, const PolygonSet& b, double tol,
                            double ox, double oy) {
  thread_local Sweep sweep;
  sweep.reset(op, tol, ox, oy);
  SweepOutcome outcome = sweep.run(a, b);
  if (sweep.large()) sweep = Sweep();
  return outcome;
}

const char* declineName(SweepDecline why) {
  switch (why) {
    case SweepDecline::None:
      return "taken";
    case SweepDecline::NotFinite:
      return "not finite";
    case SweepDecline::NearContact:
      return "near contact";
    case SweepDecline::Overlapping:
      return "overlapping";
    case SweepDecline::Spread:
      return "spread";
    case SweepDecline::Inconsistent:
      return "inconsistent";
  }
  return "?";
}

}  // namespace calvian::polygon
