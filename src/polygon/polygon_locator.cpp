#include "polygon/polygon_locator.h"

#include <algorithm>
#include <cmath>

#include "polygon/orientation.h"

namespace calvian::polygon {

PolygonLocator::PolygonLocator(std::span<const double> x, std::span<const double> y)
    : x_(x.begin(), x.end()), y_(y.begin(), y.end()) {
  const std::size_t n = x_.size();
  if (n == 0) return;
  ymin_ = *std::min_element(y_.begin(), y_.end());
  ymax_ = *std::max_element(y_.begin(), y_.end());
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = next(i);
    if (n > 1 && x_[i] == x_[j] && y_[i] == y_[j]) continue;  // zero-length edge
    edgeStart_.push_back(i);
  }
  if (edgeStart_.empty()) edgeStart_.push_back(0);  // a single vertex
  const std::size_t edges = edgeStart_.size();
  bandCount_ = edges < 32 ? 1 : std::min<std::size_t>(edges / 2, 1u << 16);
  bandHeight_ = (ymax_ - ymin_) / static_cast<double>(bandCount_);
  if (!(bandHeight_ > 0.0) || !std::isfinite(bandHeight_)) bandCount_ = 1;

  std::vector<std::size_t> count(bandCount_ + 1, 0);
  auto bandsOf = [&](std::size_t e) {
    const std::size_t i = edgeStart_[e], j = next(i);
    return std::pair{bandOf(std::min(y_[i], y_[j])), bandOf(std::max(y_[i], y_[j]))};
  };
  for (std::size_t e = 0; e < edges; ++e) {
    auto [b0, b1] = bandsOf(e);
    for (std::size_t b = b0; b <= b1; ++b) ++count[b + 1];
  }
  for (std::size_t b = 0; b < bandCount_; ++b) count[b + 1] += count[b];
  bandOffset_ = count;
  bandEdges_.resize(count.back());
  for (std::size_t e = 0; e < edges; ++e) {
    auto [b0, b1] = bandsOf(e);
    for (std::size_t b = b0; b <= b1; ++b) bandEdges_[count[b]++] = e;
  }
}

std::size_t PolygonLocator::bandOf(double y) const {
  if (bandCount_ <= 1) return 0;
  const double k = std::floor((y - ymin_) / bandHeight_);
  if (!(k > 0.0)) return 0;
  return std::min(static_cast<std::size_t>(k), bandCount_ - 1);
}

Side PolygonLocator::classify(double px, double py) const {
  if (x_.empty() || std::isnan(px) || std::isnan(py) || py < ymin_ || py > ymax_) {
    return Side::Outside;
  }
  const std::size_t band = bandOf(py);
  bool inside = false;
  for (std::size_t k = bandOffset_[band]; k < bandOffset_[band + 1]; ++k) {
    const std::size_t i = edgeStart_[bandEdges_[k]], j = next(i);
    const double ax = x_[i], ay = y_[i], bx = x_[j], by = y_[j];
    const double xlo = std::min(ax, bx), xhi = std::max(ax, bx);
    const double ylo = std::min(ay, by), yhi = std::max(ay, by);
    if (py < ylo || py > yhi) continue;
    const bool inBox = px >= xlo && px <= xhi;
    int orient = 2;  // not computed yet
    if (inBox) {
      orient = orientationSign(ax, ay, bx, by, px, py);
      if (orient == 0) return Side::Boundary;
    }
    // Half-open crossing rule for the ray from the point towards +x.
    if ((ay <= py) == (by <= py)) continue;
    if (px < xlo) {
      inside = !inside;
    } else if (px <= xhi) {
      if (orient == 2) orient = orientationSign(ax, ay, bx, by, px, py);
      if ((by > ay && orient > 0) || (by < ay && orient < 0)) inside = !inside;
    }
  }
  return inside ? Side::Inside : Side::Outside;
}

}  // namespace calvian::polygon
