#include "platform/numeric/cubic_interpolant.h"

#include <algorithm>

#include "platform/numeric/vertex_gradients.h"
#include "platform/value/error.h"

namespace calvian::num {

CubicInterpolant::CubicInterpolant(const Triangulation& triangulation, std::span<const double> z)
    : tri_(triangulation), z_(z.begin(), z.end()) {
  if (z_.size() != tri_.pointCount()) {
    throw Error("cubic interpolation: one value per data point is needed");
  }
  gradients_ = estimateGradients(tri_, z_);
}

double CubicInterpolant::valueAt(double x, double y, int& cursor) const {
  const int t = tri_.findTriangle(x, y, cursor);
  if (t < 0) return kNaN;
  return inTriangle(t, tri_.barycentric(t, x, y));
}

// Bezier ordinates of the macro-element. Vertex i, the next vertex j and the centroid C span the
// piece opposite vertex k. Around vertex i: the value, the ordinates one third along each edge
// and towards C (from the gradient); on each edge the middle ordinate of its piece, fixed so the
// derivative across the edge varies linearly along it (what makes neighbouring triangles join
// C1); then the ordinates around C, placed so the three pieces join C1 inside.
double CubicInterpolant::inTriangle(int t, const std::array<double, 3>& l) const {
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
  const double centre = (nearCentre[0] + nearCentre[1] + nearCentre[2]) / 3;

  // The query lies in the piece opposite the vertex with the smallest weight.
  const int k = static_cast<int>(std::min_element(l.begin(), l.end()) - l.begin());
  const int i = (k + 1) % 3, j = (k + 2) % 3;
  const double a = l[i] - l[k], b = l[j] - l[k], c = 3 * l[k];
  return f[i] * a * a * a + f[j] * b * b * b + centre * c * c * c +
         3 * (toNext[i] * a * a * b + toPrev[j] * a * b * b + toCentre[i] * a * a * c +
              toCentre[j] * b * b * c + nearCentre[i] * a * c * c + nearCentre[j] * b * c * c) +
         6 * edgeMid[i] * a * b * c;
}

}  // namespace calvian::num
