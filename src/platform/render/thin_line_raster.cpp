#include "platform/render/thin_line_raster.h"

#include <algorithm>
#include <cmath>

#include "platform/render/polyline_clip.h"

namespace calvian::render {

namespace {

// Whether the pattern is "on" at a distance along it.
bool dashOn(const std::vector<double>& dashes, double patternLength, double along) {
  double pos = std::fmod(along, patternLength);
  if (pos < 0) pos += patternLength;
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    if (pos < dashes[i]) return i % 2 == 0;
    pos -= dashes[i];
  }
  return false;
}

}  // namespace

ThinLineRaster::ThinLineRaster(QImage& image) {
  bits_ = reinterpret_cast<std::uint32_t*>(image.bits());
  stride_ = image.bytesPerLine() / 4;
  bounds_ = image.rect();
  setClip(bounds_);
}

void ThinLineRaster::setClip(const QRect& clip) {
  clip_ = clip & bounds_;
  // Pixel i covers [i, i + 1): segments are cut to the clip's outer edges, just inside the far
  // ones.
  area_ = QRectF(QPointF(clip_.left(), clip_.top()),
                 QPointF(clip_.right() + 1 - 1e-7, clip_.bottom() + 1 - 1e-7));
}

void ThinLineRaster::drawPolyline(const QPointF* pts, int count, QRgb color,
                                  const std::vector<double>& dashes, double phase) {
  if (clip_.isEmpty() || count < 2) return;
  double patternLength = 0;
  for (double d : dashes) patternLength += d;
  const std::vector<double> none;
  const std::vector<double>& pattern = patternLength > 0 ? dashes : none;
  const std::uint32_t pixel = 0xFF000000u | (color & 0x00FFFFFFu);
  double travelled = phase;
  for (int i = 0; i + 1 < count; ++i) {
    const QPointF a = pts[i], b = pts[i + 1];
    if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) continue;
    drawSegment(a, b, pixel, pattern, patternLength, travelled);
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    travelled += std::sqrt(dx * dx + dy * dy);
  }
}

void ThinLineRaster::drawSegment(QPointF a, QPointF b, std::uint32_t color,
                                 const std::vector<double>& dashes, double patternLength,
                                 double along) {
  // The pixels follow the whole segment; the cut to the clip only bounds which of them are
  // visited, so a segment covers the same pixels whatever part of it is repainted.
  QPointF ca = a, cb = b;
  if (!area_.contains(a) || !area_.contains(b)) {
    double t0, t1;
    if (!clipSegment(ca, cb, area_, t0, t1)) return;
  }
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double a0 = xMajor ? a.x() : a.y(), a1 = xMajor ? b.x() : b.y();
  const double m0 = xMajor ? a.y() : a.x();
  const double dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const double slope = dMajor != 0 ? dMinor / dMajor : 0;
  const double perMajor = dMajor != 0 ? std::sqrt(dx * dx + dy * dy) / std::fabs(dMajor) : 0;
  const double lo = std::min(a0, a1), hi = std::max(a0, a1);
  // Rounding in the cut can leave an end a hair outside the clip.
  const int majorLo = xMajor ? clip_.left() : clip_.top();
  const int majorHi = xMajor ? clip_.right() : clip_.bottom();
  const int minorLo = xMajor ? clip_.top() : clip_.left();
  const int minorHi = xMajor ? clip_.bottom() : clip_.right();
  const int first =
      std::clamp(static_cast<int>(std::floor(xMajor ? ca.x() : ca.y())), majorLo, majorHi);
  const int last =
      std::clamp(static_cast<int>(std::floor(xMajor ? cb.x() : cb.y())), majorLo, majorHi);
  const int step = last >= first ? 1 : -1;
  const bool dashed = !dashes.empty();
  for (int i = first;; i += step) {
    // Pixel centres along the major axis; the minor coordinate follows the segment.
    const double c = std::clamp(i + 0.5, lo, hi);
    const int j = static_cast<int>(std::floor(m0 + (c - a0) * slope));
    if (j >= minorLo && j <= minorHi &&
        (!dashed || dashOn(dashes, patternLength, along + std::fabs(c - a0) * perMajor))) {
      if (xMajor) {
        bits_[j * stride_ + i] = color;
      } else {
        bits_[i * stride_ + j] = color;
      }
    }
    if (i == last) break;
  }
}

}  // namespace calvian::render
