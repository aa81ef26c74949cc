/*
 * Clips one mesh triangle step by step into convex pieces, remembering for each edge the line it
 * lies on. The constructor fits the plane of d, whole() gives the starting piece, and each cut
 * hands a tagged line and a signed side function to keep, which asks crossing for the new
 * vertices. Cuts return new pieces and can be chained, but in the order insideTriangle (once at
 * most), positivePart, sideOf, because crossing solves only the pairs of edge and cut that this
 * order produces. The mesh and the d values are referenced, not copied, and must outlive the
 * cutter.
 */
#include "calc/tagged_piece.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/orientation.h"

namespace calvian::calc {

namespace {

bool lexicographicLess(double ax, double ay, double bx, double by) {
  return ax < bx || (ax == bx && ay < by);
}

// Sorting the ends gives both triangles beside an edge the same line, though they walk it in
// opposite directions.
EdgeLine meshLine(int i, int j) {
  EdgeLine e;
  e.kind = EdgeLine::Kind::Mesh;
  e.i = std::min(i, j);
  e.j = std::max(i, j);
  return e;
}

EdgeLine regionLine(double ax, double ay, double bx, double by) {
  EdgeLine e;
  e.kind = EdgeLine::Kind::Region;
  if (lexicographicLess(bx, by, ax, ay)) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  e.ax = ax;
  e.ay = ay;
  e.bx = bx;
  e.by = by;
  return e;
}

bool sameEnd(double x, double y, double px, double py) {
  return x == px && y == py;
}

// Whether (px, py) lies on the closed segment from (ax, ay) to (bx, by).
bool onSegment(double ax, double ay, double bx, double by, double px, double py) {
  return num::orientation(ax, ay, bx, by, px, py) == 0 && std::min(ax, bx) <= px &&
         px <= std::max(ax, bx) && std::min(ay, by) <= py && py <= std::max(ay, by);
}

}  // namespace

PieceCutter::PieceCutter(const IntegrationMesh& mesh, std::span<const double> d, int triangle)
    : mesh_(mesh), d_(d), corners_(mesh.triangles[std::size_t(triangle)]) {
  const auto [i, j, k] = corners_;
  const double x0 = mesh.x[std::size_t(i)], y0 = mesh.y[std::size_t(i)];
  const double x1 = mesh.x[std::size_t(j)] - x0, y1 = mesh.y[std::size_t(j)] - y0;
  const double x2 = mesh.x[std::size_t(k)] - x0, y2 = mesh.y[std::size_t(k)] - y0;
  const double d0 = d[std::size_t(i)], d1 = d[std::size_t(j)] - d0, d2 = d[std::size_t(k)] - d0;
  // Twice the signed area of the triangle, the determinant of the two equations for alpha and
  // beta; the corners must not be collinear, since both are divided by it.
  const double twice = x1 * y2 - x2 * y1;
  alpha_ = (d1 * y2 - d2 * y1) / twice;
  beta_ = (x1 * d2 - x2 * d1) / twice;
  gamma_ = d0 - alpha_ * x0 - beta_ * y0;
}

double PieceCutter::linear(double x, double y) const {
  return alpha_ * x + beta_ * y + gamma_;
}

TaggedPiece PieceCutter::whole() const {
  TaggedPiece p;
  for (int k = 0; k < 3; ++k) {
    const int v = corners_[std::size_t(k)];
    p.vertex.push_back({mesh_.x[std::size_t(v)], mesh_.y[std::size_t(v)], d_[std::size_t(v)]});
    p.edge.push_back(meshLine(v, corners_[std::size_t((k + 1) % 3)]));
  }
  return p;
}

// keep calls this only for an edge whose two vertices lie strictly on opposite sides of the cut;
// an edge that merely touches the cut keeps its own vertex.
PieceVertex PieceCutter::crossing(const EdgeLine& edge, const EdgeLine& cut) const {
  using Kind = EdgeLine::Kind;
  if (edge.kind == Kind::Mesh) {
    const double xi = mesh_.x[std::size_t(edge.i)], yi = mesh_.y[std::size_t(edge.i)];
    const double xj = mesh_.x[std::size_t(edge.j)], yj = mesh_.y[std::size_t(edge.j)];
    const double di = d_[std::size_t(edge.i)], dj = d_[std::size_t(edge.j)];
    double t = 0;
    switch (cut.kind) {
      case Kind::Region: {
        // A corner of the region on the mesh edge is the crossing itself, taken exactly; its d
        // is read along the edge, as the triangle on the other side reads it.
        for (auto [px, py] : {std::pair{cut.ax, cut.ay}, std::pair{cut.bx, cut.by}})
          if (onSegment(xi, yi, xj, yj, px, py)) {
            const double u = ((px - xi) * (xj - xi) + (py - yi) * (yj - yi)) /
                             ((xj - xi) * (xj - xi) + (yj - yi) * (yj - yi));
            return {px, py, di + u * (dj - di)};
          }
        const auto s = [&](double x, double y) {
          return (cut.bx - cut.ax) * (y - cut.ay) - (cut.by - cut.ay) * (x - cut.ax);
        };
        // With si = 2 and sj = -6, t is 0.25: the crossing lies a quarter of the way from i to j.
        const double si = s(xi, yi), sj = s(xj, yj);
        t = si / (si - sj);
        break;
      }
      case Kind::Zero:
        t = di / (di - dj);
        // d is written as 0 rather than interpolated, so rounding can't give the new vertex a
        // small value of either sign.
        return {xi + t * (xj - xi), yi + t * (yj - yi), 0.0};
      case Kind::Vertical:
        t = (cut.c - xi) / (xj - xi);
        return {cut.c, yi + t * (yj - yi), di + t * (dj - di)};
      case Kind::Mesh:
        break;
    }
    return {xi + t * (xj - xi), yi + t * (yj - yi), di + t * (dj - di)};
  }
  if (edge.kind == Kind::Region) {
    const double ax = edge.ax, ay = edge.ay, bx = edge.bx, by = edge.by;
    switch (cut.kind) {
      case Kind::Region:  // two edges of one triangle meet at a corner
        if (sameEnd(ax, ay, cut.ax, cut.ay) || sameEnd(ax, ay, cut.bx, cut.by))
          return {ax, ay, linear(ax, ay)};
        return {bx, by, linear(bx, by)};
      case Kind::Zero: {
        const double la = linear(ax, ay), lb = linear(bx, by);
        if (la == 0) return {ax, ay, 0.0};
        if (lb == 0) return {bx, by, 0.0};
        const double t = la / (la - lb);
        return {ax + t * (bx - ax), ay + t * (by - ay), 0.0};
      }
      case Kind::Vertical: {
        if (ax == cut.c) return {ax, ay, linear(ax, ay)};
        if (bx == cut.c) return {bx, by, linear(bx, by)};
        const double t = (cut.c - ax) / (bx - ax);
        const double y = ay + t * (by - ay);
        return {cut.c, y, linear(cut.c, y)};
      }
      case Kind::Mesh:
        break;
    }
  }
  // A zero-line edge crossed by a vertical line.
  const double y = -(alpha_ * cut.c + gamma_) / beta_;
  return {cut.c, y, 0.0};
}

// Walks the edges once, copying vertices with side >= 0 and adding a crossing where the sign
// flips. For a square with sides 1, 1, -1, -1 it emits vertices 0 and 1, the crossing on edge 1,
// whose outgoing edge is tagged as the cut, and the crossing on edge 3, which keeps edge 3's tag
// for the rest of the way to vertex 0.
template <typename Side>
TaggedPiece PieceCutter::keep(const TaggedPiece& piece, const EdgeLine& cut,
                              const Side& side) const {
  TaggedPiece out;
  const std::size_t n = piece.vertex.size();
  std::vector<double> s(n);
  for (std::size_t k = 0; k < n; ++k) s[k] = side(piece.vertex[k]);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t next = (k + 1) % n;
    if (s[k] >= 0) {
      out.vertex.push_back(piece.vertex[k]);
      out.edge.push_back(piece.edge[k]);
    }
    if ((s[k] > 0 && s[next] < 0) || (s[k] < 0 && s[next] > 0)) {
      out.vertex.push_back(crossing(piece.edge[k], cut));
      out.edge.push_back(s[k] > 0 ? cut : piece.edge[k]);
    } else if (s[k] >= 0 && s[next] < 0) {
      // The vertex itself is on the cut: the edge from it runs along the cut.
      out.edge.back() = cut;
    }
  }
  // A piece that only touches the cut leaves one or two vertices, which enclose no area.
  if (out.vertex.size() < 3) return {};
  return out;
}

TaggedPiece PieceCutter::insideTriangle(const TaggedPiece& piece, const Triangle& t) const {
  TaggedPiece p = piece;
  for (int e = 0; e < 3 && !p.vertex.empty(); ++e) {
    const double ax = t[2 * e], ay = t[2 * e + 1];
    const double bx = t[(2 * e + 2) % 6], by = t[(2 * e + 3) % 6];
    // regionLine may swap the ends, so the side is measured from the triangle's own corner order;
    // the sorted line would flip the sign for some edges.
    p = keep(p, regionLine(ax, ay, bx, by), [&](const PieceVertex& v) {
      return double(num::orientation(ax, ay, bx, by, v.x, v.y));
    });
  }
  return p;
}

TaggedPiece PieceCutter::positivePart(const TaggedPiece& piece) const {
  // keep also accepts d = 0, so without this test a piece with d = 0 at every vertex would come
  // back whole.
  if (std::none_of(piece.vertex.begin(), piece.vertex.end(),
                   [](const PieceVertex& v) { return v.d > 0; }))
    return {};
  EdgeLine zero;
  zero.kind = EdgeLine::Kind::Zero;
  return keep(piece, zero, [](const PieceVertex& v) { return v.d; });
}

TaggedPiece PieceCutter::sideOf(const TaggedPiece& piece, double c, bool left) const {
  EdgeLine line;
  line.kind = EdgeLine::Kind::Vertical;
  line.c = c;
  // A vertex at x = c gives 0 for both sides and is kept in both parts, so the two halves share
  // the cut.
  return keep(piece, line, [&](const PieceVertex& v) { return left ? c - v.x : v.x - c; });
}

}  // namespace calvian::calc
