#include "polygon/near_vertices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

#include "polygon/orientation.h"
#include "polygon/tolerances.h"

namespace calvian::polygon {
namespace {

constexpr double kNear = 4 * kCoarseTol;

// The tolerance in force on this thread (NearEdgeScope).
thread_local double tNear = kNear;

// A vertex of one side to be made a vertex of edge `edge` (its start vertex) of contour
// `contour` of the other side, at parameter t along the edge.
struct Insertion {
  std::size_t contour, edge;
  double t;
  double x, y;
};

// The distance of two points when they lie within tol of each other, else infinity.
double distanceWithin(double ax, double ay, double bx, double by, double tol) {
  if (std::fabs(ax - bx) > tol || std::fabs(ay - by) > tol) return INFINITY;
  return std::hypot(ax - bx, ay - by);
}

// Where vertex (px, py) lies on edge a -> b: its parameter in (0, 1) when it lies within tol of
// the edge and further than that from both ends, with its distance from the edge; a negative
// value otherwise.
double placeOnEdge(double ax, double ay, double bx, double by, double px, double py, double tol,
                   double& distance) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  if (!(len2 > 0)) return -1;
  const double t = ((px - ax) * dx + (py - ay) * dy) / len2;
  if (!(t > 0 && t < 1)) return -1;
  // A first look from the rounded cross product, which is off by far less than tol; then the
  // distance from the exactly rounded one.
  const double len = std::sqrt(len2);
  if (std::fabs((px - ax) * dy - (py - ay) * dx) > 2 * tol * len) return -1;
  distance = std::fabs(crossOfDifferences(ax, ay, bx, by, ax, ay, px, py)) / len;
  if (!(distance <= tol)) return -1;
  if (distanceWithin(px, py, ax, ay, tol) <= tol || distanceWithin(px, py, bx, by, tol) <= tol) {
    return -1;
  }
  return t;
}

// The vertices of a list of contours (NaN separators left out), filed in square cells of about
// one vertex each, to find those in a box without looking at all of them; a few vertices are
// kept in place and looked through one by one.
class VertexGrid {
 public:
  struct Item {
    double x, y;
  };

  explicit VertexGrid(std::span<const Contour> contours) {
    std::size_t n = 0;
    for (const Contour& r : contours) n += r.size();
    small_ = n <= kFew;
    if (!small_) items_.reserve(n);
    for (const Contour& r : contours) {
      for (std::size_t v = 0; v < r.size(); ++v) {
        if (!std::isfinite(r.x[v]) || !std::isfinite(r.y[v])) continue;
        x0_ = std::min(x0_, r.x[v]), x1_ = std::max(x1_, r.x[v]);
        y0_ = std::min(y0_, r.y[v]), y1_ = std::max(y1_, r.y[v]);
        if (small_) {
          few_[size_++] = {r.x[v], r.y[v]};
        } else {
          items_.push_back({r.x[v], r.y[v]});
        }
      }
    }
    if (!small_) file();
  }

  std::size_t size() const { return size_; }
  const Item& operator[](std::size_t k) const { return small_ ? few_[k] : sorted_[k]; }

  // Calls visit(k) for every vertex k in the cells that meet the box [xlo, xhi] x [ylo, yhi]
  // (a superset of the vertices in the box).
  template <typename Visit>
  void within(double xlo, double xhi, double ylo, double yhi, Visit visit) const {
    if (size_ == 0 || xhi < x0_ || xlo > x1_ || yhi < y0_ || ylo > y1_) return;
    if (small_) {
      for (std::size_t k = 0; k < size_; ++k) visit(k);
      return;
    }
    const std::size_t i0 = index(xlo, x0_, nx_), i1 = index(xhi, x0_, nx_);
    const std::size_t j0 = index(ylo, y0_, ny_), j1 = index(yhi, y0_, ny_);
    for (std::size_t j = j0; j <= j1; ++j) {
      for (std::size_t k = start_[i0 + nx_ * j]; k < start_[i1 + 1 + nx_ * j]; ++k) visit(k);
    }
  }

 private:
  static constexpr std::size_t kFew = 48;
  bool small_ = true;
  std::size_t size_ = 0;
  std::array<Item, kFew> few_;
  std::vector<Item> items_, sorted_;
  std::vector<std::size_t> start_;
  double x0_ = INFINITY, x1_ = -INFINITY, y0_ = INFINITY, y1_ = -INFINITY, cell_ = 0;
  std::size_t nx_ = 1, ny_ = 1;

  // Files the items in cells, by a counting sort.
  void file() {
    size_ = items_.size();
    if (size_ == 0) return;
    const double n = static_cast<double>(size_);
    const double w = x1_ - x0_, h = y1_ - y0_;
    cell_ = std::sqrt(std::max(w * h, std::max(w, h) * std::max(w, h) / n) / n);
    nx_ = cellCount(w), ny_ = cellCount(h);
    std::vector<std::size_t> cellOf(size_);
    start_.assign(nx_ * ny_ + 1, 0);
    for (std::size_t k = 0; k < size_; ++k) {
      cellOf[k] = index(items_[k].x, x0_, nx_) + nx_ * index(items_[k].y, y0_, ny_);
      ++start_[cellOf[k] + 1];
    }
    for (std::size_t c = 0; c < nx_ * ny_; ++c) start_[c + 1] += start_[c];
    std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
    sorted_.resize(size_);
    for (std::size_t k = 0; k < size_; ++k) sorted_[fill[cellOf[k]]++] = items_[k];
    items_ = {};
  }
  std::size_t cellCount(double span) const {
    if (!(cell_ > 0) || !(span > 0)) return 1;
    return static_cast<std::size_t>(std::min(span / cell_, 4096.0)) + 1;
  }
  std::size_t index(double v, double lo, std::size_t n) const {
    if (n == 1 || !(v > lo)) return 0;
    const double k = (v - lo) / cell_;
    return k >= static_cast<double>(n - 1) ? n - 1 : static_cast<std::size_t>(k);
  }
};

// The vertices of `from` that lie on edges of `into`, each on the edge it lies nearest to; none
// that lies at a vertex of `into` (within tol), where it has been joined already.
std::vector<Insertion> insertionsInto(std::span<const Contour> into, const VertexGrid& own,
                                      const VertexGrid& from, double tol) {
  std::vector<Insertion> out;
  auto atOwnVertex = [&](double px, double py) {
    bool near = false;
    own.within(px - tol, px + tol, py - tol, py + tol, [&](std::size_t k) {
      near = near || distanceWithin(own[k].x, own[k].y, px, py, tol) <= tol;
    });
    return near;
  };
  // The vertices placed so far: which, on which insertion, at what distance (-1: never).
  struct Placed {
    std::size_t k, at;
    double distance;
  };
  std::vector<Placed> placed;
  constexpr std::size_t kDropped = static_cast<std::size_t>(-1);
  for (std::size_t c = 0; c < into.size(); ++c) {
    const Contour& r = into[c];
    for (std::size_t e = 0; e + 1 < r.size(); ++e) {
      const double ax = r.x[e], ay = r.y[e], bx = r.x[e + 1], by = r.y[e + 1];
      if (!std::isfinite(ax + ay + bx + by)) continue;
      const double xlo = std::min(ax, bx) - tol, xhi = std::max(ax, bx) + tol;
      const double ylo = std::min(ay, by) - tol, yhi = std::max(ay, by) + tol;
      from.within(xlo, xhi, ylo, yhi, [&](std::size_t k) {
        const double px = from[k].x, py = from[k].y;
        if (px < xlo || px > xhi || py < ylo || py > yhi) return;
        double distance = 0;
        const double t = placeOnEdge(ax, ay, bx, by, px, py, tol, distance);
        if (t < 0) return;
        auto p =
            std::find_if(placed.begin(), placed.end(), [&](const Placed& q) { return q.k == k; });
        if (p == placed.end()) {
          if (atOwnVertex(px, py)) {
            placed.push_back({k, kDropped, -1});
            return;
          }
          placed.push_back({k, out.size(), distance});
        } else {
          if (!(distance < p->distance)) return;
          out[p->at].edge = kDropped;
          p->at = out.size();
          p->distance = distance;
        }
        out.push_back({c, e, t, px, py});
      });
    }
  }
  std::erase_if(out, [&](const Insertion& i) { return i.edge == kDropped; });
  return out;
}

// The contours of `from` with their vertices that lie within tol of a vertex of `fixed` without
// being it moved onto that vertex (the nearest); vertices that so become one are left once.
// Nothing when none moves.
std::optional<std::vector<Contour>> snappedOntoVertices(const VertexGrid& fixed,
                                                        std::span<const Contour> from, double tol) {
  std::optional<std::vector<Contour>> out;
  for (std::size_t c = 0; c < from.size(); ++c) {
    const Contour& r = from[c];
    Contour* moved = nullptr;
    for (std::size_t v = 0; v < r.size(); ++v) {
      const double px = r.x[v], py = r.y[v];
      double best = INFINITY;
      std::size_t to = 0;
      fixed.within(px - tol, px + tol, py - tol, py + tol, [&](std::size_t k) {
        const double d = distanceWithin(fixed[k].x, fixed[k].y, px, py, tol);
        if (d < best) best = d, to = k;
      });
      if (!(best > 0 && best <= tol)) continue;
      if (!out) out.emplace(from.begin(), from.end());
      moved = &(*out)[c];
      moved->x[v] = fixed[to].x;
      moved->y[v] = fixed[to].y;
    }
    if (moved == nullptr) continue;
    Contour kept;
    for (std::size_t v = 0; v < moved->size(); ++v) {
      if (v > 0 && moved->x[v] == kept.x.back() && moved->y[v] == kept.y.back()) continue;
      appendVertex(kept, moved->x[v], moved->y[v]);
    }
    *moved = std::move(kept);
  }
  return out;
}

// Inserts the vertices into their edges, in order along each edge.
void insert(std::vector<Contour>& contours, std::vector<Insertion> list) {
  std::stable_sort(list.begin(), list.end(), [](const Insertion& a, const Insertion& b) {
    if (a.contour != b.contour) return a.contour < b.contour;
    return a.edge != b.edge ? a.edge < b.edge : a.t < b.t;
  });
  for (auto from = list.begin(); from != list.end();) {
    const std::size_t c = from->contour;
    const auto to =
        std::find_if(from, list.end(), [&](const Insertion& i) { return i.contour != c; });
    const Contour& r = contours[c];
    Contour out;
    out.x.reserve(r.size() + static_cast<std::size_t>(to - from));
    out.y.reserve(r.size() + static_cast<std::size_t>(to - from));
    auto next = from;
    for (std::size_t k = 0; k < r.size(); ++k) {
      appendVertex(out, r.x[k], r.y[k]);
      for (; next != to && next->edge == k; ++next) {
        // The same vertex given twice by the other side stands once.
        if (out.x.back() == next->x && out.y.back() == next->y) continue;
        appendVertex(out, next->x, next->y);
      }
    }
    contours[c] = std::move(out);
    from = to;
  }
}

// Boxes of the two sides further apart than tol: no vertex can come near the other side.
bool boxesApart(std::span<const Contour> a, std::span<const Contour> b, double tol) {
  auto box = [](std::span<const Contour> s, double* lo, double* hi) {
    lo[0] = lo[1] = INFINITY;
    hi[0] = hi[1] = -INFINITY;
    for (const Contour& r : s) {
      for (std::size_t v = 0; v < r.size(); ++v) {
        lo[0] = std::min(lo[0], r.x[v]), hi[0] = std::max(hi[0], r.x[v]);
        lo[1] = std::min(lo[1], r.y[v]), hi[1] = std::max(hi[1], r.y[v]);
      }
    }
  };
  double alo[2], ahi[2], blo[2], bhi[2];
  box(a, alo, ahi);
  box(b, blo, bhi);
  return !(alo[0] - bhi[0] <= tol && blo[0] - ahi[0] <= tol && alo[1] - bhi[1] <= tol &&
           blo[1] - ahi[1] <= tol);
}

// The work of the joins: fills a2 and b2 with the joined sides and returns true, or returns
// false when nothing comes near.
bool join(std::span<const Contour> a, std::span<const Contour> b, double tol,
          std::vector<Contour>& a2, std::vector<Contour>& b2) {
  if (a.empty() || b.empty() || boxesApart(a, b, tol)) return false;
  const VertexGrid verticesA(a);
  std::optional<std::vector<Contour>> snapped = snappedOntoVertices(verticesA, b, tol);
  const std::span<const Contour> bs = snapped ? std::span<const Contour>(*snapped) : b;
  const VertexGrid verticesB(bs);
  std::vector<Insertion> intoA = insertionsInto(a, verticesA, verticesB, tol);
  std::vector<Insertion> intoB = insertionsInto(bs, verticesB, verticesA, tol);
  if (!snapped && intoA.empty() && intoB.empty()) return false;
  a2.assign(a.begin(), a.end());
  if (snapped) {
    b2 = std::move(*snapped);
  } else {
    b2.assign(b.begin(), b.end());
  }
  insert(a2, std::move(intoA));
  insert(b2, std::move(intoB));
  return true;
}

}  // namespace

double nearEdgeTolerance() {
  return tNear;
}

NearEdgeScope::NearEdgeScope(double tol) : previous_(tNear) {
  tNear = std::max(tol, kNear);
}

NearEdgeScope::~NearEdgeScope() {
  tNear = previous_;
}

std::optional<std::pair<Contour, Contour>> joinedNearVertices(const Contour& c1,
                                                              const Contour& c2) {
  std::vector<Contour> a, b;
  if (!join(std::span(&c1, 1), std::span(&c2, 1), nearEdgeTolerance(), a, b)) return std::nullopt;
  return std::pair{std::move(a[0]), std::move(b[0])};
}

bool hasNearVertices(const Contour& c1, const Contour& c2) {
  return joinedNearVertices(c1, c2).has_value();
}

}  // namespace calvian::polygon
