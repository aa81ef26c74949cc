/*
 * Works on plain vertex lists and touches no graphics object. The line is turned so that the end
 * nearer the press comes first, then a long probe runs from an inner vertex through that end, and
 * the boundary crossing nearest to the inner vertex is taken. Both resulting lists gain that
 * point, each with a height worked out along its own line.
 */
#include "editor/line_extension.h"

#include <cmath>

#include "editor/intrsect.h"

namespace calvian::editor {
namespace {

double squared(double dx, double dy) {
  return dx * dx + dy * dy;
}

// The far end of the probe from vertex 2 through vertex 1.
std::array<double, 2> farPoint(const Vertex& v1, const Vertex& v2, std::array<double, 4> view) {
  const double W = view[1] - view[0], H = view[3] - view[2];
  if (v2[0] != v1[0]) {
    // The reach is measured in x from vertex 2 towards vertex 1's side: with x = 10 and 4 and W =
    // 5, fx is 10 - 500 = -490.
    const double fx = v2[0] > v1[0] ? v2[0] - 100 * W : v2[0] + 100 * W;
    return {fx, v1[1] + (v2[1] - v1[1]) / (v2[0] - v1[0]) * (fx - v1[0])};
  }
  return {v1[0], v2[1] > v1[1] ? v2[1] - 100 * H : v2[1] + 100 * H};
}

void append(LineVertices& v, double x, double y, double z) {
  v.x.push_back(x);
  v.y.push_back(y);
  v.z.push_back(z);
}

}  // namespace

std::optional<Extension> extendLine(const LineVertices& lineIn, const LineVertices& boundaryIn,
                                    std::array<double, 2> press, double tol,
                                    std::array<double, 4> view) {
  LineVertices copy = withHeights(lineIn);
  const LineVertices boundary = withHeights(boundaryIn);
  const std::size_t n = copy.size(), m = boundary.size();
  if (n < 2 || m < 2) return std::nullopt;
  const double d1 = squared(copy.x[0] - press[0], copy.y[0] - press[1]);
  const double dn = squared(copy.x[n - 1] - press[0], copy.y[n - 1] - press[1]);
  if (d1 >= dn) copy = reversed(copy);
  // Passes over vertices closer to the end than tol in plan, which would give an unreliable
  // direction; the last vertex is accepted at whatever distance.
  std::size_t k = 1;
  while (squared(copy.x[k] - copy.x[0], copy.y[k] - copy.y[0]) < tol * tol && k + 1 < n) ++k;
  const Vertex v1 = copy.at(0), v2 = copy.at(k);
  const double L2 = squared(v2[0] - v1[0], v2[1] - v1[1]);
  // The chosen vertex coincides with the end in plan, so there is no direction, and L2 is a
  // divisor below.
  if (L2 == 0) return std::nullopt;
  const auto far = farPoint(v1, v2, view);
  Eigen::MatrixXd probe(1, 4), segs(static_cast<Eigen::Index>(m - 1), 4);
  probe << v2[0], v2[1], far[0], far[1];
  for (std::size_t j = 0; j + 1 < m; ++j)
    segs.row(static_cast<Eigen::Index>(j)) << boundary.x[j], boundary.y[j], boundary.x[j + 1],
        boundary.y[j + 1];
  const Intersections hits = intrsect(probe, segs);
  std::optional<std::size_t> q;
  double best = 0;
  for (Eigen::Index j = 0; j < segs.rows(); ++j) {
    if (!hits.intsct(0, j)) continue;
    const double d = squared(hits.x(0, j) - v2[0], hits.y(0, j) - v2[1]);
    // The strict comparison keeps the earlier segment when two give equal distances, as at a
    // shared vertex.
    if (!q || d < best) {
      q = static_cast<std::size_t>(j);
      best = d;
    }
  }
  if (!q) return std::nullopt;
  const double px = hits.x(0, static_cast<Eigen::Index>(*q));
  const double py = hits.y(0, static_cast<Eigen::Index>(*q));
  // The crossing's height on the boundary: the straight run between the segment's ends.
  const Vertex a = boundary.at(*q), b = boundary.at(*q + 1);
  const double ab = planLength(a, b);
  const double pz = ab == 0 ? a[2] : a[2] + (b[2] - a[2]) * std::hypot(px - a[0], py - a[1]) / ab;
  Extension out;
  for (std::size_t j = 0; j < m; ++j) {
    append(out.boundary, boundary.x[j], boundary.y[j], boundary.z[j]);
    if (j == *q) append(out.boundary, px, py, pz);
  }
  out.inserted = *q + 1;
  // The extended end continues the end segment's straight line, in height too.
  const double t = ((px - v1[0]) * (v1[0] - v2[0]) + (py - v1[1]) * (v1[1] - v2[1])) / L2;
  // t is the run beyond v1 as a share of the run from v2 to v1: for v2 = (0, 0, 0), v1 = (10, 0,
  // 5) and px = 15, t is 0.5 and the height 7.5.
  append(out.line, px, py, v1[2] + (v1[2] - v2[2]) * t);
  for (std::size_t i = 0; i < n; ++i) append(out.line, copy.x[i], copy.y[i], copy.z[i]);
  return out;
}

}  // namespace calvian::editor
