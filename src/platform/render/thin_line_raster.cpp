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
  // Pixel i covers [i, i + 1). Segments are cut to the clip widened by a pixel, so that a point
  // a hair before a clip's far edge is still met; which pixels are drawn is decided in pixels.
  area_ = QRectF(QPointF(clip_.left() - 1, clip_.top() - 1),
                 QPointF(clip_.right() + 2, clip_.bottom() + 2));
}

void ThinLineRaster::drawPolyline(const QPointF* pts, int count, QRgb color,
                                  const std::vector<double>& dashes, double phase) {
  if (clip_.isEmpty() || count < 2) return;
  double patternLength = 0;
  for (double d : dashes) patternLength += d;
  const std::vector<double> none;
  const bool dashed = patternLength > 0;
  const std::vector<double>& pattern = dashed ? dashes : none;
  const std::uint32_t pixel = 0xFF000000u | (color & 0x00FFFFFFu);
  double travelled = phase;
  for (int i = 0; i + 1 < count; ++i) {
    const QPointF a = pts[i], b = pts[i + 1];
    if (!std::isfinite(a.x() + a.y() + b.x() + b.y())) continue;
    drawSegment(a, b, pixel, pattern, patternLength, travelled);
    if (!dashed) continue;  // only a pattern needs the length run so far
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    travelled += std::sqrt(dx * dx + dy * dy);
  }
}

bool ThinLineRaster::inside(QPointF p) const {
  return p.x() >= area_.left() && p.x() <= area_.right() && p.y() >= area_.top() &&
         p.y() <= area_.bottom();
}

void ThinLineRaster::drawSegment(QPointF a, QPointF b, std::uint32_t color,
                                 const std::vector<double>& dashes, double patternLength,
                                 double along) {
  // A segment wholly above, below or beside the clip draws nothing (most of them, when the
  // clip is one band of the picture).
  if (std::max(a.y(), b.y()) < area_.top() || std::min(a.y(), b.y()) > area_.bottom() ||
      std::max(a.x(), b.x()) < area_.left() || std::min(a.x(), b.x()) > area_.right())
    return;
  // The pixels follow the whole segment; the cut to the clip only bounds which of them are
  // visited, so a segment covers the same pixels whatever part of it is repainted.
  QPointF ca = a, cb = b;
  if (!inside(a) || !inside(b)) {
    double t0, t1;
    if (!clipSegment(ca, cb, area_, t0, t1)) return;
  }
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double a0 = xMajor ? a.x() : a.y(), a1 = xMajor ? b.x() : b.y();
  const double m0 = xMajor ? a.y() : a.x();
  const double dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const double slope = dMajor != 0 ? dMinor / dMajor : 0;
  const double lo = std::min(a0, a1), hi = std::max(a0, a1);
  // The pixels along the major axis are those the whole segment reaches (floor of each end),
  // kept to the clip: the same whatever part of the picture is painted.
  const int majorLo = xMajor ? clip_.left() : clip_.top();
  const int majorHi = xMajor ? clip_.right() : clip_.bottom();
  const int minorLo = xMajor ? clip_.top() : clip_.left();
  const int minorHi = xMajor ? clip_.bottom() : clip_.right();
  const double c0 = xMajor ? ca.x() : ca.y(), c1 = xMajor ? cb.x() : cb.y();
  const int first = std::max(static_cast<int>(std::floor(std::min(c0, c1))), majorLo);
  const int last = std::min(static_cast<int>(std::floor(std::max(c0, c1))), majorHi);
  if (first > last) return;
  // The minor coordinate of the pixel centre i along the major axis: the same wherever the
  // segment is cut, so that bands and repainted parts meet without seams.
  auto minorAt = [&](int i) { return m0 + (std::clamp(i + 0.5, lo, hi) - a0) * slope; };
  const std::ptrdiff_t majorStep = xMajor ? 1 : stride_, minorStep = xMajor ? stride_ : 1;
  if (dashes.empty()) {
    // The minor coordinate is monotonic along the segment: when both ends lie inside the
    // clip, every pixel between does too.
    const double e0 = minorAt(first), e1 = minorAt(last);
    const bool within = std::min(e0, e1) >= minorLo && std::max(e0, e1) < minorHi + 1.0;
    for (int i = first; i <= last; ++i) {
      // Inside the clip the minor coordinate is not negative, so truncating it floors it.
      const double minor = minorAt(i);
      if (within || (minor >= minorLo && minor < minorHi + 1.0))
        bits_[i * majorStep + static_cast<int>(minor) * minorStep] = color;
    }
    return;
  }
  const double perMajor = dMajor != 0 ? std::sqrt(dx * dx + dy * dy) / std::fabs(dMajor) : 0;
  for (int i = first; i <= last; ++i) {
    const double c = std::clamp(i + 0.5, lo, hi);
    const double minor = m0 + (c - a0) * slope;
    if (minor >= minorLo && minor < minorHi + 1.0 &&
        dashOn(dashes, patternLength, along + std::fabs(c - a0) * perMajor))
      bits_[i * majorStep + static_cast<int>(minor) * minorStep] = color;
  }
}

}  // namespace calvian::render
