#include "calc/cut_areas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "calc/tagged_piece.h"
#include "platform/numeric/parallel_for.h"

namespace calvian::calc {

namespace {

constexpr std::size_t kChunk = 512;

struct Point {
  double x, y;
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

struct PointHash {
  std::size_t operator()(const Point& p) const {
    const std::size_t a = std::hash<double>()(p.x), b = std::hash<double>()(p.y);
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
  }
};

struct Edge {
  Point from, to;
};

// A piece and the mesh triangle it belongs to.
struct Part {
  int triangle;
  TaggedPiece piece;
};

double pieceArea(const TaggedPiece& p) {
  double twice = 0;
  const std::size_t n = p.vertex.size();
  for (std::size_t k = 1; k + 1 < n; ++k)
    twice += (p.vertex[k].x - p.vertex[0].x) * (p.vertex[k + 1].y - p.vertex[0].y) -
             (p.vertex[k + 1].x - p.vertex[0].x) * (p.vertex[k].y - p.vertex[0].y);
  return 0.5 * twice;
}

// The parts of the mesh triangles inside R where d >= 0 (and above zero somewhere): each mesh
// triangle meeting R cut by every triangle of R near it, then at its zero line. Neighbouring
// parts meet vertex to vertex (see EdgeLine), so their shared edges match exactly.
std::vector<Part> positiveParts(const IntegrationRegion& region, const IntegrationMesh& mesh,
                                std::span<const double> d) {
  const std::size_t count = mesh.triangles.size(), chunks = (count + kChunk - 1) / kChunk;
  std::vector<std::vector<Part>> found(chunks);
  num::parallelFor(chunks, [&](std::size_t c) {
    for (std::size_t t = c * kChunk; t < std::min(count, (c + 1) * kChunk); ++t) {
      const auto& v = mesh.triangles[t];
      if (!(std::isfinite(d[std::size_t(v[0])]) && std::isfinite(d[std::size_t(v[1])]) &&
            std::isfinite(d[std::size_t(v[2])])))
        continue;
      const Triangle corners{mesh.x[std::size_t(v[0])], mesh.y[std::size_t(v[0])],
                             mesh.x[std::size_t(v[1])], mesh.y[std::size_t(v[1])],
                             mesh.x[std::size_t(v[2])], mesh.y[std::size_t(v[2])]};
      const std::vector<std::size_t> near = region.trianglesNear(corners);
      if (near.empty()) continue;
      const PieceCutter cutter(mesh, d, int(t));
      const TaggedPiece whole = cutter.whole();
      if (!(pieceArea(whole) > 0)) continue;
      for (std::size_t r : near) {
        const TaggedPiece inside = cutter.insideTriangle(whole, region.triangles()[r]);
        if (inside.vertex.empty() || !(pieceArea(inside) > 0)) continue;
        TaggedPiece part = cutter.positivePart(inside);
        if (!part.vertex.empty() && pieceArea(part) > 0)
          found[c].push_back({int(t), std::move(part)});
      }
    }
  });
  std::vector<Part> parts;
  for (auto& chunk : found)
    for (Part& p : chunk) parts.push_back(std::move(p));
  return parts;
}

// The border of the union of the parts: every edge not shared with a neighbouring part. Edges
// on vertical cut lines are kept on both sides, so the parts either side of a cut stay apart.
std::vector<Edge> borderEdges(const std::vector<Part>& parts) {
  struct PairHash {
    std::size_t operator()(const std::pair<Point, Point>& e) const {
      return PointHash()(e.first) * 31 + PointHash()(e.second);
    }
  };
  std::unordered_map<std::pair<Point, Point>, std::size_t, PairHash> open;
  std::vector<Edge> edges;
  std::vector<char> alive;
  for (const auto& [triangle, part] : parts) {
    const std::size_t n = part.vertex.size();
    for (std::size_t k = 0; k < n; ++k) {
      const Point a{part.vertex[k].x, part.vertex[k].y};
      const Point b{part.vertex[(k + 1) % n].x, part.vertex[(k + 1) % n].y};
      if (a == b) continue;
      if (part.edge[k].kind != EdgeLine::Kind::Vertical) {
        const auto twin = open.find({b, a});
        if (twin != open.end()) {
          alive[twin->second] = 0;
          open.erase(twin);
          continue;
        }
        open.emplace(std::pair{a, b}, edges.size());
      }
      edges.push_back({a, b});
      alive.push_back(1);
    }
  }
  std::vector<Edge> border;
  for (std::size_t k = 0; k < edges.size(); ++k)
    if (alive[k]) border.push_back(edges[k]);
  return border;
}

// The turn from one edge to the next, in (-π, π]. Going straight back (the other side of a cut
// line) counts as the sharpest right turn: it would leave the region being followed.
double turnAngle(const Edge& in, const Edge& out) {
  const double ux = in.to.x - in.from.x, uy = in.to.y - in.from.y;
  const double wx = out.to.x - out.from.x, wy = out.to.y - out.from.y;
  const double cross = ux * wy - uy * wx, dot = ux * wx + uy * wy;
  if (cross == 0 && dot < 0) return -std::numbers::pi;
  return std::atan2(cross, dot);
}

// A ring that passes a vertex twice (the border of a region touching itself there, around a
// hole or between two lobes) split there into simple rings, appended to `out`.
void splitAtRepeatedVertices(const Ring& ring, std::vector<Ring>& out) {
  std::vector<Point> stack;
  std::unordered_map<Point, std::size_t, PointHash> at;
  const auto emit = [&out](auto from, auto to) {
    if (to - from < 3) return;
    Ring loop;
    for (auto it = from; it != to; ++it) {
      loop.x.push_back(it->x);
      loop.y.push_back(it->y);
    }
    out.push_back(std::move(loop));
  };
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const Point p{ring.x[k], ring.y[k]};
    const auto seen = at.find(p);
    if (seen == at.end()) {
      at.emplace(p, stack.size());
      stack.push_back(p);
      continue;
    }
    // The vertices since the first visit close a loop of their own.
    const std::size_t start = seen->second;
    emit(stack.begin() + std::ptrdiff_t(start), stack.end());
    for (std::size_t j = start + 1; j < stack.size(); ++j) at.erase(stack[j]);
    stack.resize(start + 1);
  }
  emit(stack.begin(), stack.end());
}

// Chains border edges into closed simple rings. Where several rings meet at a vertex, the walk
// takes the sharpest left turn, so it follows the border of one region.
std::vector<Ring> chainRings(const std::vector<Edge>& edges) {
  std::unordered_map<Point, std::vector<std::size_t>, PointHash> outgoing;
  for (std::size_t k = 0; k < edges.size(); ++k) outgoing[edges[k].from].push_back(k);
  std::vector<char> used(edges.size(), 0);
  std::vector<Ring> rings;
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    Ring ring;
    std::size_t current = first;
    used[current] = 1;
    while (true) {
      ring.x.push_back(edges[current].from.x);
      ring.y.push_back(edges[current].from.y);
      const Point at = edges[current].to;
      if (at == edges[first].from) break;
      std::size_t next = edges.size();
      double best = -2 * std::numbers::pi;
      for (std::size_t candidate : outgoing[at]) {
        if (used[candidate]) continue;
        const double angle = turnAngle(edges[current], edges[candidate]);
        if (angle > best) {
          best = angle;
          next = candidate;
        }
      }
      if (next == edges.size()) break;
      used[next] = 1;
      current = next;
    }
    splitAtRepeatedVertices(ring, rings);
  }
  return rings;
}

// The parts cut into slabs by the vertical lines x = c (ascending) that pass through them.
std::vector<Part> cutIntoSlabs(const std::vector<Part>& parts, const std::vector<double>& lines,
                               const IntegrationMesh& mesh, std::span<const double> d) {
  std::vector<Part> slabs;
  for (const auto& [triangle, part] : parts) {
    double xmin = part.vertex[0].x, xmax = xmin;
    for (const PieceVertex& v : part.vertex) {
      xmin = std::min(xmin, v.x);
      xmax = std::max(xmax, v.x);
    }
    const auto from = std::upper_bound(lines.begin(), lines.end(), xmin);
    const auto to = std::lower_bound(lines.begin(), lines.end(), xmax);
    if (from >= to) {
      slabs.push_back({triangle, part});
      continue;
    }
    const PieceCutter cutter(mesh, d, triangle);
    TaggedPiece rest = part;
    for (auto line = from; line != to && !rest.vertex.empty(); ++line) {
      TaggedPiece left = cutter.sideOf(rest, *line, true);
      if (!left.vertex.empty() && pieceArea(left) > 0) slabs.push_back({triangle, std::move(left)});
      rest = cutter.sideOf(rest, *line, false);
    }
    if (!rest.vertex.empty() && pieceArea(rest) > 0) slabs.push_back({triangle, std::move(rest)});
  }
  return slabs;
}

std::vector<Ring> counterClockwise(std::vector<Ring> rings) {
  std::vector<Ring> kept;
  for (Ring& r : rings)
    if (signedArea(r) > 0) kept.push_back(std::move(r));
  return kept;
}

}  // namespace

std::vector<Ring> cutAreas(const IntegrationRegion& region, const IntegrationMesh& mesh,
                           std::span<const double> vertexDifference) {
  const std::vector<Part> parts = positiveParts(region, mesh, vertexDifference);
  std::vector<Ring> rings = chainRings(borderEdges(parts));
  // Clockwise rings go round holes (or round gaps closed off by parts touching at corners): a
  // vertical line through the middle of each opens it, and the parts are chained again.
  std::vector<double> lines;
  for (const Ring& r : rings)
    if (signedArea(r) < 0) {
      const auto [lo, hi] = std::minmax_element(r.x.begin(), r.x.end());
      lines.push_back(0.5 * (*lo + *hi));
    }
  if (lines.empty()) return counterClockwise(std::move(rings));
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return counterClockwise(
      chainRings(borderEdges(cutIntoSlabs(parts, lines, mesh, vertexDifference))));
}

}  // namespace calvian::calc
