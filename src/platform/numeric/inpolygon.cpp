/*
 * Cuts the vertex lists into closed rings of edges once, then answers point queries by counting
 * crossings. The constructor files each edge's index under every horizontal band its y range
 * touches. test() finds the band of y with the same arithmetic as the constructor, so scanning
 * that one band is enough. inpolygon() builds one Polygon and runs all its queries through it.
 */
#include "platform/numeric/inpolygon.h"

#include <algorithm>
#include <cmath>

#include "platform/numeric/orientation.h"
#include "platform/value/error.h"

namespace calvian::num {

Polygon::Polygon(std::span<const double> xv, std::span<const double> yv) {
  if (xv.size() != yv.size()) throw Error("inpolygon: polygon x and y have different lengths");
  // Split at NaN vertices; every ring is closed back to its first vertex.
  std::size_t start = 0;
  const std::size_t n = xv.size();
  for (std::size_t i = 0; i <= n; ++i) {
    // The extra pass at i == n closes the last ring; testing it first keeps xv[n] from being read.
    const bool gap = i == n || std::isnan(xv[i]) || std::isnan(yv[i]);
    if (!gap) continue;
    for (std::size_t k = start; k < i; ++k) {
      // Where a ring already repeats its first vertex, this adds an edge of zero length, which has
      // no height and so never flips the parity in test().
      const std::size_t next = k + 1 < i ? k + 1 : start;
      edges_.push_back({xv[k], yv[k], xv[next], yv[next]});
    }
    start = i + 1;
  }
  if (edges_.empty()) return;

  xmin_ = ymin_ = HUGE_VAL;
  xmax_ = ymax_ = -HUGE_VAL;
  for (const Edge& e : edges_) {
    xmin_ = std::min({xmin_, e.ax, e.bx});
    xmax_ = std::max({xmax_, e.ax, e.bx});
    ymin_ = std::min({ymin_, e.ay, e.by});
    ymax_ = std::max({ymax_, e.ay, e.by});
  }
  const std::size_t bands = std::clamp<std::size_t>(edges_.size() / 4, 1, 4096);
  y0_ = ymin_;
  // The floor keeps bandOf from dividing by zero when all vertices share one y.
  bandHeight_ = std::max((ymax_ - ymin_) / static_cast<double>(bands), 1e-300);
  auto bandOf = [&](double y) {
    const double f = (y - y0_) / bandHeight_;
    return f <= 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(f), bands - 1);
  };
  // Counting pass, then filling pass (compressed lists).
  bandStart_.assign(bands + 1, 0);
  for (const Edge& e : edges_) {
    for (std::size_t b = bandOf(std::min(e.ay, e.by)); b <= bandOf(std::max(e.ay, e.by)); ++b) {
      ++bandStart_[b + 1];
    }
  }
  // Counts sit one slot up, so the running sum turns them into starts: counts 2, 0, 3 give 0, 2,
  // 2, 5.
  for (std::size_t b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
  bandEdges_.resize(bandStart_[bands]);
  std::vector<std::size_t> fill(bandStart_.begin(), bandStart_.end() - 1);
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    const Edge& e = edges_[i];
    for (std::size_t b = bandOf(std::min(e.ay, e.by)); b <= bandOf(std::max(e.ay, e.by)); ++b) {
      bandEdges_[fill[b]++] = i;
    }
  }
}

PolygonTest Polygon::test(double x, double y) const {
  // The negated form also sends NaN coordinates out here, since they fail every comparison.
  if (edges_.empty() || !(x >= xmin_ && x <= xmax_ && y >= ymin_ && y <= ymax_)) return {};
  const double f = (y - y0_) / bandHeight_;
  const std::size_t bands = bandStart_.size() - 1;
  const std::size_t band = f <= 0 ? 0 : std::min(static_cast<std::size_t>(f), bands - 1);
  bool inside = false;
  for (std::size_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
    const Edge& e = edges_[bandEdges_[k]];
    const bool spansY = (e.ay <= y && y <= e.by) || (e.by <= y && y <= e.ay);
    if (!spansY) continue;
    const bool spansX = (e.ax <= x && x <= e.bx) || (e.bx <= x && x <= e.ax);
    int side = 2;  // not computed yet
    if (spansX) {
      side = orientation(e.ax, e.ay, e.bx, e.by, x, y);
      if (side == 0) return {true, true};
    }
    // Half-open crossing rule: an edge counts when exactly one end lies above the point and the
    // edge passes to its right.
    if ((e.ay > y) != (e.by > y)) {
      if (side == 2) side = orientation(e.ax, e.ay, e.bx, e.by, x, y);
      if ((e.by > e.ay) ? side > 0 : side < 0) inside = !inside;
    }
  }
  return {inside, false};
}

InPolygonResult inpolygon(std::span<const double> xq, std::span<const double> yq,
                          std::span<const double> xv, std::span<const double> yv) {
  if (xq.size() != yq.size()) throw Error("inpolygon: query x and y have different lengths");
  const Polygon polygon(xv, yv);
  InPolygonResult result;
  result.in.resize(xq.size());
  result.on.resize(xq.size());
  for (std::size_t i = 0; i < xq.size(); ++i) {
    const PolygonTest t = polygon.test(xq[i], yq[i]);
    result.in[i] = t.in;
    result.on[i] = t.on;
  }
  return result;
}

}  // namespace calvian::num
