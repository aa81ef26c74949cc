/*
 * Interpolates linearly over a triangulation by weighting the values at a triangle's three corners
 * with the point's barycentric coordinates. valueAt() takes single points and passes the caller's
 * cursor to the search; valuesAlongRow() keeps one TriangleCursor for the whole row.
 */
#include "platform/numeric/linear_interpolant.h"

#include "platform/numeric/triangle_cursor.h"
#include "platform/value/error.h"

namespace calvian::num {

LinearInterpolant::LinearInterpolant(const Triangulation& triangulation, std::span<const double> z)
    : tri_(triangulation), z_(z.begin(), z.end()) {
  if (z_.size() != tri_.pointCount()) {
    throw Error("linear interpolation: one value per data point is needed");
  }
}

double LinearInterpolant::valueAt(double x, double y, int& cursor) const {
  const int t = tri_.findTriangle(x, y, cursor);
  if (t < 0) return kNaN;
  const auto w = tri_.barycentric(t, x, y);
  const auto& v = tri_.triangle(t);
  return w[0] * z_[v[0]] + w[1] * z_[v[1]] + w[2] * z_[v[2]];
}

void LinearInterpolant::valuesAlongRow(std::span<const double> xg, double y, double* out) const {
  TriangleCursor walk(tri_);
  int last = -1;
  double z0 = 0, z1 = 0, z2 = 0;
  for (std::size_t j = 0; j < xg.size(); ++j) {
    const int t = walk.find(xg[j], y);
    if (t < 0) {
      out[j] = kNaN;
      continue;
    }
    // Corner values are fetched again only when the triangle changes. Starting last at -1 forces
    // the first fetch, because negative t has already been skipped.
    if (t != last) {
      const auto& v = tri_.triangle(t);
      z0 = z_[v[0]];
      z1 = z_[v[1]];
      z2 = z_[v[2]];
      last = t;
    }
    const auto w = walk.weights(xg[j], y);
    out[j] = w[0] * z0 + w[1] * z1 + w[2] * z2;
  }
}

}  // namespace calvian::num
