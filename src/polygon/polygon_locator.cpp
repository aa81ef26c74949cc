#include "polygon/polygon_locator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "polygon/orientation.h"

namespace calvian::polygon {
namespace {

// Queries answered edge by edge before the bands pay for themselves, and the vertex count
// below which they never do (such a ring would have one band).
constexpr std::size_t kQueriesBeforeBands = 2;
constexpr std::size_t kBandsFrom = 33;

}  // namespace

EdgeTest testEdge(double ax, double ay, double bx, double by, double px, double py) {
  const double xlo = std::min(ax, bx), xhi = std::max(ax, bx);
  const double ylo = std::min(ay, by), yhi = std::max(ay, by);
  if (py < ylo || py > yhi) return EdgeTest::Misses;
  const bool inBox = px >= xlo && px <= xhi;
  int orient = 2;  // not computed yet
  if (inBox) {
    orient = orientationSign(ax, ay, bx, by, px, py);
    if (orient == 0) return EdgeTest::Boundary;
  }
  if ((ay <= py) == (by <= py)) return EdgeTest::Misses;
  if (px < xlo) return EdgeTest::Crosses;
  if (px <= xhi) {
    if (orient == 2) orient = orientationSign(ax, ay, bx, by, px, py);
    if ((by > ay && orient > 0) || (by < ay && orient < 0)) return EdgeTest::Crosses;
  }
  return EdgeTest::Misses;
}

PolygonLocator::PolygonLocator(std::span<const double> x, std::span<const double> y)
    : x_(x), y_(y) {
  if (x_.empty()) return;
  // One pass for the span of heights (compared as min_element and max_element compare) and the
  // box, which a NaN vertex leaves empty.
  ymin_ = ymax_ = y_[0];
  bool boxed = true;
  for (std::size_t i = 0; i < x_.size(); ++i) {
    const double x = x_[i], y = y_[i];
    if (y < ymin_) ymin_ = y;
    if (ymax_ < y) ymax_ = y;
    if (std::isnan(x) || std::isnan(y)) boxed = false;
    xlo_ = std::min(xlo_, x);
    xhi_ = std::max(xhi_, x);
    ylo_ = std::min(ylo_, y);
    yhi_ = std::max(yhi_, y);
  }
  if (!boxed) {
    xlo_ = ylo_ = INFINITY;
    xhi_ = yhi_ = -INFINITY;
  }
}

// Beside the box, the ray from a point crosses the ring an even number of times or not at all,
// and the point is on no edge: it is outside.
bool PolygonLocator::besideBox(double px, double py, double err) const {
  if (!(xlo_ <= xhi_)) return false;
  return px + err < xlo_ || px - err > xhi_ || py + err < ylo_ || py - err > yhi_;
}

void PolygonLocator::buildBands() const {
  banded_ = true;
  const std::size_t n = x_.size();
  edgeStart_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!zeroLength(i)) edgeStart_.push_back(i);
  }
  if (edgeStart_.empty()) edgeStart_.push_back(0);  // a single vertex
  const std::size_t edges = edgeStart_.size();
  bandCount_ = edges < 32 ? 1 : std::min<std::size_t>(edges / 2, 1u << 16);
  bandHeight_ = (ymax_ - ymin_) / static_cast<double>(bandCount_);
  if (!(bandHeight_ > 0.0) || !std::isfinite(bandHeight_)) bandCount_ = 1;

  // The bands of every edge, then the edges of every band.
  std::vector<std::size_t> first(edges), last(edges);
  bandOffset_.assign(bandCount_ + 1, 0);
  for (std::size_t e = 0; e < edges; ++e) {
    const std::size_t i = edgeStart_[e], j = next(i);
    first[e] = bandOf(std::min(y_[i], y_[j]));
    last[e] = bandOf(std::max(y_[i], y_[j]));
    for (std::size_t b = first[e]; b <= last[e]; ++b) ++bandOffset_[b + 1];
  }
  for (std::size_t b = 0; b < bandCount_; ++b) bandOffset_[b + 1] += bandOffset_[b];
  std::vector<std::size_t> fill(bandOffset_.begin(), bandOffset_.end() - 1);
  bandEdges_.resize(bandOffset_.back());
  for (std::size_t e = 0; e < edges; ++e) {
    for (std::size_t b = first[e]; b <= last[e]; ++b) bandEdges_[fill[b]++] = e;
  }
}

std::size_t PolygonLocator::bandOf(double y) const {
  if (bandCount_ <= 1) return 0;
  const double k = std::floor((y - ymin_) / bandHeight_);
  if (!(k > 0.0)) return 0;
  return std::min(static_cast<std::size_t>(k), bandCount_ - 1);
}

bool PolygonLocator::useBands() const {
  if (!banded_ && x_.size() >= kBandsFrom && ++queries_ > kQueriesBeforeBands) buildBands();
  return banded_;
}

// Every edge but those of zero length; when all are of zero length, the ring is one point and
// its first edge stands for it.
template <typename Visit>
void PolygonLocator::forEachEdge(Visit visit) const {
  bool any = false;
  for (std::size_t i = 0; i < x_.size(); ++i) {
    if (zeroLength(i)) continue;
    any = true;
    if (visit(i)) return;
  }
  if (!any) visit(0);
}

Side PolygonLocator::classify(double px, double py) const {
  if (x_.empty() || std::isnan(px) || std::isnan(py) || py < ymin_ || py > ymax_) {
    return Side::Outside;
  }
  if (besideBox(px, py, 0.0)) return Side::Outside;
  bool inside = false, boundary = false;
  auto visit = [&](std::size_t i) {
    const std::size_t j = next(i);
    const EdgeTest t = testEdge(x_[i], y_[i], x_[j], y_[j], px, py);
    if (t == EdgeTest::Crosses) inside = !inside;
    boundary = t == EdgeTest::Boundary;
    return boundary;
  };
  if (!useBands()) {
    forEachEdge(visit);
  } else {
    const std::size_t band = bandOf(py);
    for (std::size_t k = bandOffset_[band]; k < bandOffset_[band + 1] && !boundary; ++k) {
      visit(edgeStart_[bandEdges_[k]]);
    }
  }
  if (boundary) return Side::Boundary;
  return inside ? Side::Inside : Side::Outside;
}

void PolygonLocator::classify(std::span<const double> px, std::span<const double> py,
                              std::span<Side> out) const {
  const bool banding = banded_ || (x_.size() >= kBandsFrom && queries_ >= kQueriesBeforeBands);
  if (banding || px.size() > kMaxPointsAtOnce) {
    for (std::size_t k = 0; k < px.size(); ++k) out[k] = classify(px[k], py[k]);
    return;
  }
  ++queries_;
  // The points the box does not settle, with the span of their heights.
  std::array<std::size_t, kMaxPointsAtOnce> open;
  std::array<bool, kMaxPointsAtOnce> inside{}, boundary{};
  std::size_t count = 0;
  double lo = INFINITY, hi = -INFINITY;
  for (std::size_t k = 0; k < px.size(); ++k) {
    out[k] = Side::Outside;
    if (x_.empty() || std::isnan(px[k]) || std::isnan(py[k]) || py[k] < ymin_ || py[k] > ymax_ ||
        besideBox(px[k], py[k], 0.0)) {
      continue;
    }
    open[count++] = k;
    lo = std::min(lo, py[k]);
    hi = std::max(hi, py[k]);
  }
  if (count == 0) return;
  forEachEdge([&](std::size_t i) {
    const std::size_t j = next(i);
    if (std::max(y_[i], y_[j]) < lo || std::min(y_[i], y_[j]) > hi) return false;
    for (std::size_t n = 0; n < count; ++n) {
      const std::size_t k = open[n];
      if (boundary[k]) continue;
      const EdgeTest t = testEdge(x_[i], y_[i], x_[j], y_[j], px[k], py[k]);
      if (t == EdgeTest::Crosses) inside[k] = !inside[k];
      if (t == EdgeTest::Boundary) boundary[k] = true;
    }
    return false;
  });
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t k = open[n];
    out[k] = boundary[k] ? Side::Boundary : inside[k] ? Side::Inside : Side::Outside;
  }
}

}  // namespace calvian::polygon
