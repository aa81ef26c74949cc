/*
 * Cuts convex rings along straight lines: each cut gives every vertex a signed value and one
 * shared helper keeps the non-negative side, so a triangle takes up to three cuts and a zero line
 * at most two.
 */
#include "calc/convex_clip.h"

#include <algorithm>
#include <vector>

namespace calvian::calc {

namespace {

// Keeps the vertices where s >= 0 and the points where an edge crosses s = 0.
Ring keepNonNegative(const Ring& polygon, const std::vector<double>& s) {
  Ring out;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    if (s[i] >= 0) {
      out.x.push_back(polygon.x[i]);
      out.y.push_back(polygon.y[i]);
    }
    // Strict signs on both ends: a vertex at exactly zero is already kept above, so its edges must
    // not add it again.
    if ((s[i] > 0 && s[j] < 0) || (s[i] < 0 && s[j] > 0)) {
      // With s of 3 and -1, t is 3 / 4: the crossing lies three quarters of the way to j.
      const double t = s[i] / (s[i] - s[j]);
      out.x.push_back(polygon.x[i] + t * (polygon.x[j] - polygon.x[i]));
      out.y.push_back(polygon.y[i] + t * (polygon.y[j] - polygon.y[i]));
    }
  }
  return out.size() >= 3 ? out : Ring{};
}

}  // namespace

Ring clipToTriangle(const Ring& convex, const Triangle& t) {
  Ring piece = convex;
  std::vector<double> s;
  for (int e = 0; e < 3 && piece.size() >= 3; ++e) {
    const double ax = t[2 * e], ay = t[2 * e + 1];
    // The remainder wraps the last edge (e = 2) back to corner 0.
    const double bx = t[(2 * e + 2) % 6], by = t[(2 * e + 3) % 6];
    s.resize(piece.size());
    for (std::size_t i = 0; i < piece.size(); ++i)
      s[i] = (bx - ax) * (piece.y[i] - ay) - (by - ay) * (piece.x[i] - ax);
    piece = keepNonNegative(piece, s);
  }
  return piece;
}

ZeroSplit splitAtZero(const Ring& convex, std::span<const double> values) {
  std::vector<double> s(values.begin(), values.end());
  const bool above = std::any_of(s.begin(), s.end(), [](double v) { return v > 0; });
  const bool below = std::any_of(s.begin(), s.end(), [](double v) { return v < 0; });
  ZeroSplit split;
  if (!above) {
    split.negative = convex;
    return split;
  }
  split.positive = keepNonNegative(convex, s);
  if (below) {
    // Flipping the signs leaves t unchanged, so both parts get identical crossing points.
    for (double& v : s) v = -v;
    split.negative = keepNonNegative(convex, s);
  }
  return split;
}

}  // namespace calvian::calc
