// The nodes and pieces of the one pass's arrangement, the pieces around each node in order, and
// the faces they bound.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "polygon/ring_winding.h"
#include "polygon/sweep_pass.h"

namespace calvian::polygon::sweep {
namespace {

std::uint64_t hashOf(double x, double y) {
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

// A key of the direction from (ox, oy) to (x, y) that grows counter-clockwise from the east, in
// [0, 4): its half (halfOf) told exactly by the signs of the differences, and within it a
// quantity that grows with the angle, computed to within a few units of the last place. Level
// and upright directions (most of parcel maps) take the whole keys 0 to 3, exactly.
Around aroundOf(double ox, double oy, double x, double y, Id h, Id to) {
  const double dx = x - ox, dy = y - oy;
  if (dy == 0) return {dx > 0 ? 0.0 : 2.0, h, to, 1};
  if (dx == 0) return {dy > 0 ? 1.0 : 3.0, h, to, 1};
  const double p = dy / (std::fabs(dx) + std::fabs(dy));
  if (dy > 0) return {dx > 0 ? p : 2 - p, h, to, 0};
  return {dx < 0 ? 2 - p : 4 + p, h, to, 0};
}

// Keys of two directions further apart than this are in the order of the directions; nearer
// ones are compared exactly.
constexpr double kKeyApart = 1e-12;

}  // namespace

Id SweepPass::nodeAt(double x, double y) {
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

void SweepPass::addPiece(Id u, Id v, const Edge& e) {
  if (u == v) return;
  // Both weights made whole before the piece is written: a weight written into a piece on the
  // stack at an index read from the edge, then the piece copied, would wait for the one write.
  pieces_.push_back({u, v, {e.set == 0 ? e.weight : 0, e.set == 1 ? e.weight : 0}});
}

void SweepPass::tableFor(std::size_t points) {
  std::size_t size = 16;
  while (size < 2 * points) size *= 2;
  if (size <= table_.size()) return;
  roomFor(table_, size);
  table_.assign(size, kNone);
  mask_ = size - 1;
  // The nodes so far, filed anew.
  for (Id n = 0; n < nx_.size(); ++n) {
    std::uint64_t k = hashOf(nx_[n], ny_[n]) & mask_;
    while (table_[k] != kNone) k = (k + 1) & mask_;
    table_[k] = n;
  }
}

void SweepPass::numberVertices() {
  // Room in the table for two splits a vertex before it is made larger.
  table_.clear();
  tableFor(3 * edges_.size());
  // The nodes' coordinates: room for the splits too where the lists take an arena, which would
  // not take back room outgrown; on the heap, for the vertices alone until the splits are known.
  roomFor(nx_, (arena_.size() != 0 ? 3 : 1) * edges_.size());
  roomFor(ny_, (arena_.size() != 0 ? 3 : 1) * edges_.size());
  roomFor(edgeNode_, edges_.size());
  roomFor(edgeNodeTo_, edges_.size());
  edgeNode_.resize(edges_.size());
  edgeNodeTo_.resize(edges_.size());
  for (const Ring& r : rings_) {
    for (Id k = r.first; k < r.first + r.count; ++k) {
      edgeNode_[k] = nodeAt(edges_[k].x0, edges_[k].y0);
      if (k > r.first) edgeNodeTo_[k - 1] = edgeNode_[k];
    }
    edgeNodeTo_[r.first + r.count - 1] = edgeNode_[r.first];
  }
}

bool SweepPass::buildPieces() {
  const std::size_t points = nx_.size() + splits_.size();
  tableFor(points);
  roomFor(nx_, points);
  roomFor(ny_, points);
  // The splits of each edge together, in order along it.
  auto& splitStart = splitStart_;
  roomFor(splitStart, edges_.size() + 1);
  splitStart.assign(edges_.size() + 1, 0);
  for (const Split& s : splits_) ++splitStart[s.edge + 1];
  for (std::size_t k = 0; k < edges_.size(); ++k) splitStart[k + 1] += splitStart[k];
  auto& sorted = sortedSplits_;
  roomFor(sorted, splits_.size());
  sorted.resize(splits_.size());
  {
    auto& fill = fill_;
    roomFor(fill, edges_.size());
    fill.assign(splitStart.begin(), splitStart.end() - 1);
    for (const Split& s : splits_) sorted[fill[s.edge]++] = s;
  }
  roomFor(pieces_, edges_.size() + splits_.size());
  for (Ring& r : rings_) {
    const Id firstNode = edgeNode_[r.first];
    r.firstNode = firstNode;
    Id from = firstNode;
    for (Id k = r.first; k < r.first + r.count; ++k) {
      const Edge& e = edges_[k];
      const Id to = k + 1 == r.first + r.count ? firstNode : edgeNode_[k + 1];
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
  release(splits_, sortedSplits_, splitStart_, fill_, table_, edgeNodeTo_);
  return true;
}

bool SweepPass::buildAdjacency() {
  const std::size_t nodes = nx_.size();
  roomFor(start_, nodes + 1);
  roomFor(adj_, 2 * pieces_.size());
  roomFor(degree_, nodes);
  roomFor(alive_, pieces_.size());
  roomFor(pos_, 2 * pieces_.size());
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
  pos_.resize(adj_.size());
  // Each node's half-edges in counter-clockwise order from the east (those of one direction by
  // the node they reach), their keys beside them.
  auto& around = around_;
  bool fine = true;
  for (Id n = 0; n < nodes; ++n) {
    Id* list = adj_.data() + start_[n];
    const Id degree = degree_[n];
    // Pieces between the same two nodes are one: their weights add up, in the direction of the
    // first. A piece whose weights cancel (between two polygons of one set) bounds nothing, but
    // stays: it joins what meets at its ends, so that a point of one part of the arrangement
    // never lies on a ring of another. They are merged at the lower of their nodes, before the
    // higher one comes to compact its list.
    if (degree <= 2 && !(degree == 2 && other(list[0]) == other(list[1]))) {
      for (Id k = 0; k < degree; ++k) pos_[list[k]] = k;
      continue;
    }
    const double ox = nx_[n], oy = ny_[n];
    around.resize(degree);
    bool level = true;  // every direction level or upright
    for (Id k = 0; k < degree; ++k) {
      const Id t = other(list[k]);
      around[k] = aroundOf(ox, oy, nx_[t], ny_[t], list[k], t);
      level &= around[k].axis != 0;
    }
    const auto before = [&](const Around& a, const Around& b) {
      if (b.key - a.key > kKeyApart) return true;
      if (a.key - b.key > kKeyApart) return false;
      const Id ta = a.to, tb = b.to;
      if (a.axis && b.axis) return ta < tb;  // one direction
      const int ha = halfOf(ox, oy, nx_[ta], ny_[ta]), hb = halfOf(ox, oy, nx_[tb], ny_[tb]);
      if (ha != hb) return ha < hb;
      const int s = sideOf(ox, oy, nx_[ta], ny_[ta], nx_[tb], ny_[tb]);
      return s != 0 ? s > 0 : ta < tb;
    };
    if (level && degree <= 16) {
      // Nodes of parcel maps: four directions at most, each key exact; in order of the key and
      // then of the node reached, told by one whole number.
      const auto order = [&](const Around& a) {
        return (static_cast<std::uint64_t>(a.key) << 32) | a.to;
      };
      for (Id k = 1; k < degree; ++k) {
        const Around a = around[k];
        const std::uint64_t ka = order(a);
        Id j = k;
        for (; j > 0 && ka < order(around[j - 1]); --j) around[j] = around[j - 1];
        around[j] = a;
      }
    } else if (degree <= 16) {
      for (Id k = 1; k < degree; ++k) {
        const Around a = around[k];
        Id j = k;
        for (; j > 0 && before(a, around[j - 1]); --j) around[j] = around[j - 1];
        around[j] = a;
      }
    } else {
      std::sort(around.begin(), around.end(), before);
    }
    for (Id k = 0; k < degree;) {
      Id e = k + 1;
      const Id to = around[k].to;
      while (e < degree && around[e].to == to) ++e;
      if (e - k > 1 && n < to) {
        Piece& keep = pieces_[around[k].h >> 1];
        const int sign = (around[k].h & 1) ? -1 : 1;  // the kept piece's direction from n
        for (Id m = k + 1; m < e; ++m) {
          const Piece& q = pieces_[around[m].h >> 1];
          const int s = ((around[m].h & 1) ? -1 : 1) * sign;
          keep.w[0] += s * q.w[0], keep.w[1] += s * q.w[1];
          alive_[around[m].h >> 1] = 0;
        }
      }
      k = e;
    }
    Id d = 0;
    for (Id k = 0; k < degree; ++k) {
      if (alive_[around[k].h >> 1]) around[d++] = around[k];
    }
    degree_[n] = d;
    for (Id k = 0; k < d; ++k) {
      list[k] = around[k].h;
      pos_[list[k]] = k;
      // Two pieces along one another that do not share their ends.
      if (d > 2 && k + 1 < d && !(around[k + 1].key - around[k].key > kKeyApart) &&
          !(around[k].axis && around[k + 1].axis && around[k].key != around[k + 1].key)) {
        const Id ta = around[k].to, tb = around[k + 1].to;
        if (halfOf(ox, oy, nx_[ta], ny_[ta]) == halfOf(ox, oy, nx_[tb], ny_[tb]) &&
            sideOf(ox, oy, nx_[ta], ny_[ta], nx_[tb], ny_[tb]) == 0) {
          fine = false;
        }
      }
    }
  }
  return fine || decline(SweepDecline::Inconsistent);
}

void SweepPass::traceFaces() {
  roomFor(next_, adj_.size());
  roomFor(face_, adj_.size());
  roomFor(faceFirst_, adj_.size() / 2 + 2);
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
}  // namespace calvian::polygon::sweep
