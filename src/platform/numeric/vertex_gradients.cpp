#include "platform/numeric/vertex_gradients.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/numeric/parallel_for.h"

namespace calvian::num {

namespace {

// Neighbours of every vertex in compressed rows, each neighbour once.
struct Adjacency {
  std::vector<int> start, list;
  std::span<const int> of(int v) const {
    return {list.data() + start[v], static_cast<std::size_t>(start[v + 1] - start[v])};
  }
};

// The vertices in the order the triangles first mention them, and each vertex's place in that
// order (-1 for vertices in no triangle). The triangles come out of the triangulation in a
// spatially coherent order while the input order is often random; working in this order keeps
// a vertex's neighbours, their coordinates and neighbour lists close in memory.
struct Numbering {
  std::vector<int> original, local;
};

Numbering spatialNumbering(const Triangulation& tri) {
  Numbering nb;
  nb.original.reserve(tri.pointCount());
  nb.local.assign(tri.pointCount(), -1);
  for (const auto& t : tri.triangles())
    for (int v : t)
      if (nb.local[v] < 0) {
        nb.local[v] = static_cast<int>(nb.original.size());
        nb.original.push_back(v);
      }
  return nb;
}

// Neighbours by local number.
Adjacency buildAdjacency(const Triangulation& tri, const std::vector<int>& local) {
  // Every interior edge is seen once in each direction by its two triangles; a hull edge only
  // once, so it is added in both directions.
  const std::size_t n = tri.pointCount();
  Adjacency adj;
  adj.start.assign(n + 1, 0);
  auto forEachDirected = [&](auto&& add) {
    for (std::size_t t = 0; t < tri.triangleCount(); ++t) {
      const auto& v = tri.triangle(static_cast<int>(t));
      const auto& nb = tri.neighbours(static_cast<int>(t));
      for (int k = 0; k < 3; ++k) {
        const int a = local[v[(k + 1) % 3]], b = local[v[(k + 2) % 3]];
        add(a, b);
        if (nb[k] < 0) add(b, a);
      }
    }
  };
  forEachDirected([&](int a, int) { ++adj.start[a + 1]; });
  for (std::size_t i = 0; i < n; ++i) adj.start[i + 1] += adj.start[i];
  adj.list.resize(adj.start[n]);
  std::vector<int> fill(adj.start.begin(), adj.start.end() - 1);
  forEachDirected([&](int a, int b) { adj.list[fill[a]++] = b; });
  return adj;
}

// The vertices already taken as candidates, in an open-addressing table at most half full.
class SeenSet {
 public:
  // Empties the set for up to `count` insertions.
  void reset(std::size_t count) {
    std::size_t size = 64;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, -1);
    mask_ = size - 1;
  }
  // False when q was in the set already.
  bool insert(int q) {
    std::size_t h = (static_cast<std::uint32_t>(q) * 2654435761u) & mask_;
    while (slots_[h] != -1) {
      if (slots_[h] == q) return false;
      h = (h + 1) & mask_;
    }
    slots_[h] = q;
    return true;
  }

 private:
  std::vector<int> slots_;
  std::size_t mask_ = 0;
};

// Collects the distinct vertices of the first two rings of a vertex v (v left out). Repeats are
// recognised by a small table addressed by vertex number and marked with v, so it needs no
// emptying between vertices and the collection runs without data-dependent branches. When two
// vertices of one ring fall on the same entry, collect says so and the caller takes the exact
// but slower path of a SeenSet.
class RingCollector {
 public:
  RingCollector() : keys_(kEntries, ~std::uint64_t{0}) {}
  bool collect(const Adjacency& adj, int v, std::size_t visits) {
    if (ring_.size() < visits) ring_.resize(visits);
    const std::uint64_t mark = std::uint64_t(std::uint32_t(v)) << 32;
    keys_[std::uint32_t(v) & kMask] = mark | std::uint32_t(v);
    bool clash = false;
    std::size_t n = 0;
    int* out = ring_.data();
    auto add = [&](int q) {
      const std::uint64_t key = mark | std::uint32_t(q);
      std::uint64_t& entry = keys_[std::uint32_t(q) & kMask];
      const bool fresh = entry != key;
      clash |= fresh & ((entry >> 32) == (mark >> 32));
      entry = key;
      out[n] = q;
      n += fresh;
    };
    for (int p : adj.of(v)) {
      add(p);
      for (int q : adj.of(p)) add(q);
    }
    size_ = n;
    return !clash;
  }
  std::span<const int> ring() const { return {ring_.data(), size_}; }

 private:
  static constexpr std::size_t kEntries = 4096, kMask = kEntries - 1;
  std::vector<std::uint64_t> keys_;
  std::vector<int> ring_;
  std::size_t size_ = 0;
};

using Matrix5 = Eigen::Matrix<double, 5, 5>;
using Vector5 = Eigen::Matrix<double, 5, 1>;

constexpr std::size_t kFitPoints = 12;

// The vertices' coordinates and values by local number.
struct LocalPoints {
  std::vector<double> x, y, z;
};

// A neighbour at squared distance d2; nearer first, ties to the lower original index.
struct Candidate {
  double d2;
  int original, local;
  bool operator<(const Candidate& o) const {
    return d2 < o.d2 || (!(o.d2 < d2) && original < o.original);
  }
};

// The kFitPoints smallest candidates offered, in order. The order is total (original indices
// differ), so they are exactly the first ones of all the candidates sorted.
class NearestCandidates {
 public:
  void clear() { size_ = 0; }
  void offer(const Candidate& c) {
    std::size_t i = size_;
    if (i == kFitPoints) {
      if (!(c < items_[kFitPoints - 1])) return;
      --i;
    } else {
      ++size_;
    }
    for (; i > 0 && c < items_[i - 1]; --i) items_[i] = items_[i - 1];
    items_[i] = c;
  }
  std::span<const Candidate> items() const { return {items_.data(), size_}; }
  // Takes the nearest of distinct candidates at once: each one's place is the number of those
  // before it in the order, counted without data-dependent branches. That suits the twenty or so
  // of a second ring; for many more, offering them one by one is cheaper.
  void takeNearest(std::span<const int> ring, const LocalPoints& pts, int v,
                   const std::vector<int>& original) {
    clear();
    if (ring.size() > kRankedAtOnce) {
      for (int q : ring) offer(candidate(pts, v, q, original));
      return;
    }
    const std::size_t n = ring.size();
    double d2[kRankedAtOnce];
    int index[kRankedAtOnce], place[kRankedAtOnce];
    for (std::size_t k = 0; k < n; ++k) {
      const Candidate c = candidate(pts, v, ring[k], original);
      d2[k] = c.d2;
      index[k] = c.original;
    }
    for (std::size_t a = 0; a < n; ++a) {
      std::size_t before = 0;
      for (std::size_t b = 0; b < n; ++b)
        before += (d2[b] < d2[a]) | ((d2[b] == d2[a]) & (index[b] < index[a]));
      place[before] = static_cast<int>(a);
    }
    size_ = std::min(n, kFitPoints);
    for (std::size_t k = 0; k < size_; ++k) {
      const int a = place[k];
      items_[k] = {d2[a], index[a], ring[a]};
    }
  }
  // Neighbour q of vertex v as a candidate.
  static Candidate candidate(const LocalPoints& pts, int v, int q,
                             const std::vector<int>& original) {
    const double dx = pts.x[q] - pts.x[v], dy = pts.y[q] - pts.y[v];
    return {dx * dx + dy * dy, original[q], q};
  }

 private:
  static constexpr std::size_t kRankedAtOnce = 48;
  std::array<Candidate, kFitPoints> items_;
  std::size_t size_ = 0;
};

// Weighted least-squares fit of dz = gx u + gy t + a u^2 + b u t + c t^2 over the nearest
// neighbours, u and t being offsets scaled by the fitting radius R. The weights
// ((R - d) / (R d))^2 favour close points and fade out towards R, as in Renka and Cline's
// gradient estimates; they keep one-sided stencils on the hull well behaved.
std::array<double, 2> fitGradient(const LocalPoints& pts, int v, std::span<const Candidate> near) {
  const auto& x = pts.x;
  const auto& y = pts.y;
  const auto& z = pts.z;
  const double radius = 1.1 * std::sqrt(near.back().d2);
  if (!(radius > 0)) return {0, 0};
  Matrix5 ata = Matrix5::Zero();
  Vector5 atb = Vector5::Zero();
  for (const Candidate& c : near) {
    const double d = std::sqrt(c.d2);
    if (d == 0) continue;
    const int p = c.local;
    const double w =
        ((radius - d) / (radius * d)) * ((radius - d) / (radius * d)) * radius * radius;
    const double u = (x[p] - x[v]) / radius, t = (y[p] - y[v]) / radius;
    Vector5 row;
    row << u, t, u * u, u * t, t * t;
    ata.noalias() += w * row * row.transpose();
    atb.noalias() += w * row * (z[p] - z[v]);
  }
  if (near.size() >= 5) {
    const Eigen::LDLT<Matrix5> ldlt(ata);
    const auto d = ldlt.vectorD().cwiseAbs();
    if (ldlt.info() == Eigen::Success && d.minCoeff() > 1e-8 * d.maxCoeff()) {
      const Vector5 s = ldlt.solve(atb);
      return {s[0] / radius, s[1] / radius};
    }
  }
  // Plane fit when a quadratic is not determined.
  const Eigen::Matrix2d a2 = ata.topLeftCorner<2, 2>();
  const double det = a2.determinant();
  if (!(std::abs(det) > 1e-12 * a2.squaredNorm())) return {0, 0};
  const Eigen::Vector2d s = a2.inverse() * atb.head<2>();
  return {s[0] / radius, s[1] / radius};
}

}  // namespace

std::vector<std::array<double, 2>> estimateGradients(const Triangulation& tri,
                                                     std::span<const double> z) {
  const std::size_t n = tri.pointCount();
  std::vector<std::array<double, 2>> gradients(n, {0.0, 0.0});
  if (tri.degenerate()) return gradients;
  // Each gradient depends on its own vertex alone: numbering and order of work leave it as is.
  const Numbering numbering = spatialNumbering(tri);
  const std::vector<int>& original = numbering.original;
  const std::size_t m = original.size();
  const Adjacency adj = buildAdjacency(tri, numbering.local);
  LocalPoints pts;
  pts.x.resize(m);
  pts.y.resize(m);
  pts.z.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    pts.x[i] = tri.x()[original[i]];
    pts.y[i] = tri.y()[original[i]];
    pts.z[i] = z[original[i]];
  }
  constexpr std::size_t kBlock = 4096;
  parallelFor((m + kBlock - 1) / kBlock, [&](std::size_t block) {
    NearestCandidates near;
    RingCollector rings;
    SeenSet seen;
    const std::size_t end = std::min(m, (block + 1) * kBlock);
    for (std::size_t i = block * kBlock; i < end; ++i) {
      const int v = static_cast<int>(i);
      // Candidates: the first and second rings of Delaunay neighbours; the nearest are kept.
      std::size_t visits = adj.of(v).size();
      for (int p : adj.of(v)) visits += adj.of(p).size();
      if (rings.collect(adj, v, visits)) {
        near.takeNearest(rings.ring(), pts, v, original);
      } else {
        near.clear();
        seen.reset(visits);
        auto consider = [&](int q) {
          if (q != v && seen.insert(q))
            near.offer(NearestCandidates::candidate(pts, v, q, original));
        };
        for (int p : adj.of(v)) {
          consider(p);
          for (int q : adj.of(p)) consider(q);
        }
      }
      if (near.items().empty()) continue;
      gradients[original[i]] = fitGradient(pts, v, near.items());
    }
  });
  return gradients;
}

}  // namespace calvian::num
