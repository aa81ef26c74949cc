#include "platform/numeric/cubic_interpolant.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/numeric/triangle_cursor.h"
#include "platform/numeric/vertex_gradients.h"
#include "platform/value/error.h"

namespace calvian::num {

namespace {
std::atomic<std::uint64_t> lastSerial{0};
}  // namespace

CubicInterpolant::CubicInterpolant(const Triangulation& triangulation, std::span<const double> z)
    : tri_(triangulation), z_(z.begin(), z.end()), serial_(++lastSerial) {
  if (z_.size() != tri_.pointCount()) {
    throw Error("cubic interpolation: one value per data point is needed");
  }
  gradients_ = estimateGradients(tri_, z_);
}

// One cubic piece of a macro-element in Bezier form over the sub-triangle (vertex i, vertex j,
// centroid), with the query's coordinates a, b, c in it.
struct CubicInterpolant::Piece {
  int i = 0, j = 0, k = 0;
  double a = 0, b = 0, c = 0;
  double fi = 0, fj = 0, centre = 0, toNext = 0, toPrev = 0, toCentreI = 0, toCentreJ = 0,
         nearCentreI = 0, nearCentreJ = 0, edgeMid = 0;

  double value() const {
    return fi * a * a * a + fj * b * b * b + centre * c * c * c +
           3 * (toNext * a * a * b + toPrev * a * b * b + toCentreI * a * a * c +
                toCentreJ * b * b * c + nearCentreI * a * c * c + nearCentreJ * b * c * c) +
           6 * edgeMid * a * b * c;
  }
};

inline CubicInterpolant::Piece CubicInterpolant::pieceFrom(const Ordinates& o,
                                                           const std::array<double, 3>& l) {
  // The query lies in the piece opposite the vertex with the smallest weight.
  Piece p;
  p.k = static_cast<int>(std::min_element(l.begin(), l.end()) - l.begin());
  p.i = (p.k + 1) % 3;
  p.j = (p.k + 2) % 3;
  p.a = l[p.i] - l[p.k];
  p.b = l[p.j] - l[p.k];
  p.c = 3 * l[p.k];
  p.fi = o.f[p.i];
  p.fj = o.f[p.j];
  p.centre = o.centre;
  p.toNext = o.toNext[p.i];
  p.toPrev = o.toPrev[p.j];
  p.toCentreI = o.toCentre[p.i];
  p.toCentreJ = o.toCentre[p.j];
  p.nearCentreI = o.nearCentre[p.i];
  p.nearCentreJ = o.nearCentre[p.j];
  p.edgeMid = o.edgeMid[p.i];
  return p;
}

// Nearby queries often fall in a triangle met shortly before (the same one, or one of the row
// before on a grid): each thread keeps the ordinates of recently evaluated triangles in a small
// table indexed by triangle number, marked with the interpolant they belong to.
const CubicInterpolant::Ordinates& CubicInterpolant::recentOrdinates(int t) const {
  struct Entry {
    std::uint64_t owner = 0;
    int triangle = -1;
    Ordinates ordinates;
  };
  constexpr std::size_t kEntries = 4096;
  thread_local std::vector<Entry> recent(kEntries);
  Entry& e = recent[static_cast<std::size_t>(t) % kEntries];
  if (e.owner != serial_ || e.triangle != t) {
    e.ordinates = ordinatesOf(t);
    e.owner = serial_;
    e.triangle = t;
  }
  return e.ordinates;
}

double CubicInterpolant::valueAt(double x, double y, int& cursor) const {
  const int t = tri_.findTriangle(x, y, cursor);
  if (t < 0) return kNaN;
  return pieceFrom(recentOrdinates(t), tri_.barycentric(t, x, y)).value();
}

// Along a row the triangle's corners and ordinates stay at hand while the queries remain in it.
void CubicInterpolant::valuesAlongRow(std::span<const double> xg, double y, double* out) const {
  TriangleCursor walk(tri_);
  int last = -1;
  const Ordinates* ordinates = nullptr;
  for (std::size_t j = 0; j < xg.size(); ++j) {
    const int t = walk.find(xg[j], y);
    if (t < 0) {
      out[j] = kNaN;
      continue;
    }
    if (t != last) {
      ordinates = &recentOrdinates(t);
      last = t;
    }
    out[j] = pieceFrom(*ordinates, walk.weights(xg[j], y)).value();
  }
}

std::array<double, 3> CubicInterpolant::valueAndGradient(int t,
                                                         const std::array<double, 3>& l) const {
  const Piece p = pieceOf(t, l);
  const double a = p.a, b = p.b, c = p.c;
  const double dA = 3 * (p.fi * a * a + 2 * p.toNext * a * b + p.toPrev * b * b +
                         2 * p.toCentreI * a * c + p.nearCentreI * c * c + 2 * p.edgeMid * b * c);
  const double dB = 3 * (p.fj * b * b + p.toNext * a * a + 2 * p.toPrev * a * b +
                         2 * p.toCentreJ * b * c + p.nearCentreJ * c * c + 2 * p.edgeMid * a * c);
  const double dC =
      3 * (p.centre * c * c + p.toCentreI * a * a + p.toCentreJ * b * b +
           2 * p.nearCentreI * a * c + 2 * p.nearCentreJ * b * c + 2 * p.edgeMid * a * b);
  // Gradients of the barycentric weights: weight m grows towards vertex m across the opposite edge.
  const auto& v = tri_.triangle(t);
  const auto px = tri_.x();
  const auto py = tri_.y();
  const double x0 = px[v[0]], y0 = py[v[0]], x1 = px[v[1]], y1 = py[v[1]];
  const double x2 = px[v[2]], y2 = py[v[2]];
  const double det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
  const double gx[3] = {(y1 - y2) / det, (y2 - y0) / det, (y0 - y1) / det};
  const double gy[3] = {(x2 - x1) / det, (x0 - x2) / det, (x1 - x0) / det};
  const auto along = [&](const double* g) {
    return dA * (g[p.i] - g[p.k]) + dB * (g[p.j] - g[p.k]) + dC * 3 * g[p.k];
  };
  return {p.value(), along(gx), along(gy)};
}

// Bezier ordinates of the macro-element. Vertex i, the next vertex j and the centroid C span the
// piece opposite vertex k. Around vertex i: the value, the ordinates one third along each edge
// and towards C (from the gradient); on each edge the middle ordinate of its piece, fixed so the
// derivative across the edge varies linearly along it (what makes neighbouring triangles join
// C1); then the ordinates around C, placed so the three pieces join C1 inside.
CubicInterpolant::Ordinates CubicInterpolant::ordinatesOf(int t) const {
  const auto& v = tri_.triangle(t);
  const auto px = tri_.x();
  const auto py = tri_.y();
  const double xs[3] = {px[v[0]], px[v[1]], px[v[2]]};
  const double ys[3] = {py[v[0]], py[v[1]], py[v[2]]};
  const double cx = (xs[0] + xs[1] + xs[2]) / 3, cy = (ys[0] + ys[1] + ys[2]) / 3;
  double f[3], toNext[3], toPrev[3], toCentre[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const auto& g = gradients_[v[i]];
    f[i] = z_[v[i]];
    toNext[i] = f[i] + (g[0] * (xs[j] - xs[i]) + g[1] * (ys[j] - ys[i])) / 3;
    toPrev[i] = f[i] + (g[0] * (xs[k] - xs[i]) + g[1] * (ys[k] - ys[i])) / 3;
    toCentre[i] = f[i] + (g[0] * (cx - xs[i]) + g[1] * (cy - ys[i])) / 3;
  }
  // edgeMid[i]: middle ordinate of the piece on edge i -> i+1.
  double edgeMid[3];
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    const double ex = xs[j] - xs[i], ey = ys[j] - ys[i];
    const double dx = cx - xs[i], dy = cy - ys[i];
    const double nx = -ey, ny = ex;  // edge normal
    const double cross = ex * dy - ey * dx;
    const double u3 = (ex * ny - ey * nx) / cross;
    const double u2 = (nx * dy - ny * dx) / cross;
    const double u1 = -u2 - u3;
    const double c20 = u1 * f[i] + u2 * toNext[i] + u3 * toCentre[i];
    const double c02 = u1 * toPrev[j] + u2 * f[j] + u3 * toCentre[j];
    edgeMid[i] = ((c20 + c02) / 2 - u1 * toNext[i] - u2 * toPrev[j]) / u3;
  }
  double nearCentre[3];
  for (int i = 0; i < 3; ++i) {
    nearCentre[i] = (toCentre[i] + edgeMid[i] + edgeMid[(i + 2) % 3]) / 3;
  }
  Ordinates o;
  for (int i = 0; i < 3; ++i) {
    o.f[i] = f[i];
    o.toNext[i] = toNext[i];
    o.toPrev[i] = toPrev[i];
    o.toCentre[i] = toCentre[i];
    o.edgeMid[i] = edgeMid[i];
    o.nearCentre[i] = nearCentre[i];
  }
  o.centre = (nearCentre[0] + nearCentre[1] + nearCentre[2]) / 3;
  return o;
}

CubicInterpolant::Piece CubicInterpolant::pieceOf(int t, const std::array<double, 3>& l) const {
  return pieceFrom(ordinatesOf(t), l);
}

}  // namespace calvian::num
