#include "platform/render/depth_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/polyline_clip.h"

namespace calvian::render {

namespace {

double edge(QPointF a, QPointF b, double px, double py) {
  return (b.x() - a.x()) * (py - a.y()) - (b.y() - a.y()) * (px - a.x());
}

std::uint32_t pixelOf(const std::array<float, 3>& rgb) {
  auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  return 0xFF000000u | (c(rgb[0]) << 16) | (c(rgb[1]) << 8) | c(rgb[2]);
}

bool dashOn(const std::vector<double>& dashes, double along) {
  double total = 0;
  for (double d : dashes) total += d;
  if (dashes.empty() || total <= 0) return true;
  double pos = std::fmod(along, total);
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    if (pos < dashes[i]) return i % 2 == 0;
    pos -= dashes[i];
  }
  return false;
}

}  // namespace

DepthRaster::DepthRaster(const QRect& area)
    : area_(area),
      depth_(static_cast<std::size_t>(std::max(0, area.width()) * std::max(0, area.height())),
             std::numeric_limits<float>::infinity()),
      image_(std::max(1, area.width()), std::max(1, area.height()),
             QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::transparent);
}

void DepthRaster::plot(int x, int y, double depth, const std::array<float, 3>& rgb, double bias) {
  if (!area_.contains(x, y)) return;
  const std::size_t i = static_cast<std::size_t>(y - area_.top()) * area_.width() +
                        static_cast<std::size_t>(x - area_.left());
  if (!(depth - bias <= depth_[i])) return;
  depth_[i] = static_cast<float>(std::min(depth, static_cast<double>(depth_[i])));
  reinterpret_cast<std::uint32_t*>(image_.scanLine(y - area_.top()))[x - area_.left()] =
      pixelOf(rgb);
  empty_ = false;
}

void DepthRaster::fillTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const double area2 = edge(a.at, b.at, c.at.x(), c.at.y());
  if (!(std::fabs(area2) > 1e-12)) return;
  const double l = std::min({a.at.x(), b.at.x(), c.at.x()});
  const double r = std::max({a.at.x(), b.at.x(), c.at.x()});
  const double t = std::min({a.at.y(), b.at.y(), c.at.y()});
  const double bt = std::max({a.at.y(), b.at.y(), c.at.y()});
  if (!std::isfinite(l + r + t + bt)) return;
  const int x0 = std::max(area_.left(), static_cast<int>(std::floor(l)));
  const int x1 = std::min(area_.right(), static_cast<int>(std::ceil(r)));
  const int y0 = std::max(area_.top(), static_cast<int>(std::floor(t)));
  const int y1 = std::min(area_.bottom(), static_cast<int>(std::ceil(bt)));
  const double eps = -1e-9;
  for (int y = y0; y <= y1; ++y) {
    const double py = y + 0.5;
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5;
      // Pixel centres inside the triangle, weights of the three corners.
      const double wa = edge(b.at, c.at, px, py) / area2;
      const double wb = edge(c.at, a.at, px, py) / area2;
      const double wc = 1 - wa - wb;
      if (wa < eps || wb < eps || wc < eps) continue;
      const double depth = wa * a.depth + wb * b.depth + wc * c.depth;
      const std::array<float, 3> rgb{
          static_cast<float>(wa * a.rgb[0] + wb * b.rgb[0] + wc * c.rgb[0]),
          static_cast<float>(wa * a.rgb[1] + wb * b.rgb[1] + wc * c.rgb[1]),
          static_cast<float>(wa * a.rgb[2] + wb * b.rgb[2] + wc * c.rgb[2])};
      plot(x, y, depth, rgb, 0);
    }
  }
}

void DepthRaster::drawLine(const Vertex& a, const Vertex& b, double width, double bias,
                           const std::vector<double>& dashes, double& along) {
  const double dx = b.at.x() - a.at.x(), dy = b.at.y() - a.at.y();
  const double length = std::sqrt(dx * dx + dy * dy);
  const double start = along;
  along += length;
  QPointF ca = a.at, cb = b.at;
  double t0 = 0, t1 = 1;
  const QRectF box = QRectF(area_).adjusted(-width, -width, width + 1, width + 1);
  if (!std::isfinite(length) || !clipSegment(ca, cb, box, t0, t1)) return;
  const int steps =
      std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0))));
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const int thick = std::max(1, static_cast<int>(std::lround(width)));
  for (int k = 0; k <= steps; ++k) {
    const double t = t0 + (t1 - t0) * k / steps;
    if (!dashOn(dashes, start + t * length)) continue;
    const double x = a.at.x() + t * dx, y = a.at.y() + t * dy;
    const double depth = a.depth + t * (b.depth - a.depth);
    const std::array<float, 3> rgb{static_cast<float>(a.rgb[0] + t * (b.rgb[0] - a.rgb[0])),
                                   static_cast<float>(a.rgb[1] + t * (b.rgb[1] - a.rgb[1])),
                                   static_cast<float>(a.rgb[2] + t * (b.rgb[2] - a.rgb[2]))};
    // Wide lines grow across their direction.
    for (int w = 0; w < thick; ++w) {
      const double off = w - (thick - 1) / 2.0;
      const int px = static_cast<int>(std::floor(x + (xMajor ? 0 : off)));
      const int py = static_cast<int>(std::floor(y + (xMajor ? off : 0)));
      plot(px, py, depth, rgb, bias);
    }
  }
}

}  // namespace calvian::render
